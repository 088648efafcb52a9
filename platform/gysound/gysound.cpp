#include "platform/gysound/gysound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/files/files.h"
#include "platform/gysound/sound_card_state.h"
#include "platform/gysound/wav.h"

using zel::gysound::WavFormat;

namespace {

// Frames mixed per pass over the voices; bounds the scratch buffer.
constexpr int kMixChunk = 512;
// Source frames a streamed sound reads from its file at a time.
constexpr std::size_t kStreamBlock = 4096;
// Longest sound decoded whole (about 12 minutes at 44.1 kHz); longer ones
// are for streaming.
constexpr std::uint64_t kMaxStaticFrames = std::uint64_t{1} << 25;
// Volume range: at or below the floor is silence; above the ceiling is clamped.
constexpr double kSilentDb = -100.0;
constexpr double kMaxDb = 20.0;

std::uint64_t PackGains(float left, float right) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(left)) |
         (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(right)) << 32);
}

// The whole decoded file in memory.
class StaticSource {
 public:
  explicit StaticSource(std::vector<float> stereo) : samples_(std::move(stereo)) {}
  bool Next(float& left, float& right) {
    if (pos_ + 1 >= samples_.size()) return false;
    left = samples_[pos_];
    right = samples_[pos_ + 1];
    pos_ += 2;
    return true;
  }
  // Copies up to `frames` frames straight out (no resampling needed).
  std::size_t Copy(float* out, std::size_t frames) {
    std::size_t n = std::min(frames, (samples_.size() - pos_) / 2);
    // An empty data chunk leaves no storage at all: memcpy must not see its null pointer.
    if (n == 0) return 0;
    std::memcpy(out, samples_.data() + pos_, n * 2 * sizeof(float));
    pos_ += 2 * n;
    return n;
  }
  void Restart() { pos_ = 0; }
  bool Failed() const { return false; }

 private:
  std::vector<float> samples_;
  std::size_t pos_ = 0;
};

// The file read block by block from its own descriptor (pread: no shared
// file position, nothing anyone else waits for).
class StreamSource {
 public:
  StreamSource(int fd, const WavFormat& format)
      : fd_(fd),
        format_(format),
        raw_(kStreamBlock * static_cast<std::size_t>(format.blockAlign)),
        decoded_(kStreamBlock * 2) {}
  StreamSource(StreamSource&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)),
        format_(other.format_),
        raw_(std::move(other.raw_)),
        decoded_(std::move(other.decoded_)),
        nextFrame_(other.nextFrame_),
        pos_(other.pos_),
        count_(other.count_),
        failed_(other.failed_) {}
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;
  ~StreamSource() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Next(float& left, float& right) {
    if (pos_ == count_ && !Refill()) return false;
    left = decoded_[2 * pos_];
    right = decoded_[2 * pos_ + 1];
    ++pos_;
    return true;
  }
  std::size_t Copy(float* out, std::size_t frames) {
    std::size_t done = 0;
    while (done < frames) {
      if (pos_ == count_ && !Refill()) break;
      std::size_t n = std::min(frames - done, count_ - pos_);
      std::memcpy(out + 2 * done, decoded_.data() + 2 * pos_, n * 2 * sizeof(float));
      pos_ += n;
      done += n;
    }
    return done;
  }
  void Restart() {
    nextFrame_ = 0;
    pos_ = count_ = 0;
    failed_ = false;
  }
  // True when the file gave fewer frames than its header promised (it was
  // cut short after it was opened).
  bool Failed() const { return failed_; }

 private:
  bool Refill() {
    pos_ = count_ = 0;
    if (failed_ || nextFrame_ >= format_.frames) return false;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kStreamBlock, format_.frames - nextFrame_));
    const std::size_t align = static_cast<std::size_t>(format_.blockAlign);
    const std::uint64_t offset = format_.dataOffset + nextFrame_ * align;
    std::size_t got = 0;
    while (got < want * align) {
      ssize_t r = ::pread(fd_, raw_.data() + got, want * align - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    const std::size_t frames = got / align;
    if (frames < want) failed_ = true;
    if (frames == 0) return false;
    zel::gysound::DecodeToStereo(format_, raw_.data(), frames, decoded_.data());
    nextFrame_ += frames;
    count_ = frames;
    return true;
  }

  int fd_;
  WavFormat format_;
  std::vector<std::uint8_t> raw_;
  std::vector<float> decoded_;
  std::uint64_t nextFrame_ = 0;
  std::size_t pos_ = 0;
  std::size_t count_ = 0;
  bool failed_ = false;
};

// Plays a source at the card's rate, resampling by linear interpolation: output
// frame i lies at source position i * inRate / outRate, kept exactly as an
// integer frame index plus a remainder counted in 1/outRate steps.
template <class Source>
class PcmVoice final : public CSoundCard::Voice {
 public:
  PcmVoice(Source source, std::uint64_t sourceFrames, int inRate, int outRate)
      : source_(std::move(source)),
        inRate_(inRate),
        outRate_(outRate),
        invOutRate_(1.0f / static_cast<float>(outRate)),
        outTotal_(zel::gysound::ResampledFrames(sourceFrames, inRate, outRate)) {}

  int Read(float* out, int frames) override {
    const std::uint64_t left = outTotal_ - outPos_;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), left));
    std::size_t done = 0;
    if (inRate_ == outRate_) {
      done = source_.Copy(out, want);
    } else {
      done = Resample(out, want);
    }
    outPos_ += done;
    return static_cast<int>(done);
  }

  void Restart() override {
    source_.Restart();
    outPos_ = 0;
    remainder_ = 0;
    primed_ = false;
  }

 private:
  std::size_t Resample(float* out, std::size_t want) {
    if (want == 0) return 0;
    if (!primed_) {
      if (!source_.Next(a_[0], a_[1])) return 0;
      if (!source_.Next(b_[0], b_[1])) b_[0] = a_[0], b_[1] = a_[1];
      primed_ = true;
    }
    std::size_t k = 0;
    while (k < want) {
      const float t = static_cast<float>(remainder_) * invOutRate_;
      out[2 * k] = a_[0] + (b_[0] - a_[0]) * t;
      out[2 * k + 1] = a_[1] + (b_[1] - a_[1]) * t;
      ++k;
      remainder_ += static_cast<std::uint32_t>(inRate_);
      while (remainder_ >= static_cast<std::uint32_t>(outRate_)) {
        remainder_ -= static_cast<std::uint32_t>(outRate_);
        a_[0] = b_[0];
        a_[1] = b_[1];
        // Past the last frame the edge frame is held.
        source_.Next(b_[0], b_[1]);
      }
      if (source_.Failed()) break;
    }
    return k;
  }

  Source source_;
  const int inRate_;
  const int outRate_;
  const float invOutRate_;
  const std::uint64_t outTotal_;
  std::uint64_t outPos_ = 0;
  std::uint32_t remainder_ = 0;
  bool primed_ = false;
  float a_[2] = {0, 0};
  float b_[2] = {0, 0};
};

}  // namespace

// --- card state -----------------------------------------------------------

void CSoundCard::State::Attach(std::shared_ptr<Voice> voice) {
  std::lock_guard writer(writers_);
  auto next = std::make_shared<VoiceList>(*Snapshot());
  next->push_back(std::move(voice));
  std::shared_ptr<const VoiceList> published = std::move(next);
  std::lock_guard lock(snapshotLock_);
  voices_.swap(published);
  // The old list is released after the lock, outside the mixer's way.
}

void CSoundCard::State::Detach(const Voice* voice) {
  std::lock_guard writer(writers_);
  auto next = std::make_shared<VoiceList>(*Snapshot());
  std::erase_if(*next, [voice](const std::shared_ptr<Voice>& v) { return v.get() == voice; });
  std::shared_ptr<const VoiceList> published = std::move(next);
  std::lock_guard lock(snapshotLock_);
  voices_.swap(published);
}

std::shared_ptr<const CSoundCard::State::VoiceList> CSoundCard::State::Snapshot() {
  std::lock_guard lock(snapshotLock_);
  return voices_;
}

void CSoundCard::State::Mix(float* out, int frames) {
  if (frames <= 0) return;
  const std::shared_ptr<const VoiceList> voices = Snapshot();
  float scratch[2 * kMixChunk];
  for (const std::shared_ptr<Voice>& voice : *voices) {
    std::uint32_t control = voice->control.load(std::memory_order_acquire);
    const std::uint32_t rewinds = control & ~Voice::kPlaying;
    if (rewinds != voice->rewindsSeen) {
      voice->Restart();
      voice->rewindsSeen = rewinds;
    }
    if ((control & Voice::kPlaying) == 0) continue;
    const std::uint64_t gains = voice->gains.load(std::memory_order_relaxed);
    const int kind = std::clamp(voice->kind.load(std::memory_order_relaxed), 0, kSoundKinds - 1);
    const float kindGain = std::bit_cast<float>(kindGains[kind].load(std::memory_order_relaxed));
    const float gainLeft = std::bit_cast<float>(static_cast<std::uint32_t>(gains)) * kindGain;
    const float gainRight = std::bit_cast<float>(static_cast<std::uint32_t>(gains >> 32)) * kindGain;

    int done = 0;
    bool restartedEmpty = false;
    while (done < frames) {
      const int want = std::min(kMixChunk, frames - done);
      const int got = voice->Read(scratch, want);
      float* dst = out + 2 * done;
      for (int i = 0; i < got; ++i) {
        dst[2 * i] += scratch[2 * i] * gainLeft;
        dst[2 * i + 1] += scratch[2 * i + 1] * gainRight;
      }
      done += got;
      if (got == want) {
        restartedEmpty = false;
        continue;
      }
      // The sound has ended.
      if (voice->loop && !(restartedEmpty && got == 0)) {
        voice->Restart();
        restartedEmpty = got == 0;
        continue;
      }
      // Clear the play flag unless the lobby changed the word meanwhile.
      voice->control.compare_exchange_strong(control, control & ~Voice::kPlaying, std::memory_order_acq_rel);
      break;
    }
  }
}

// --- cards ----------------------------------------------------------------

CSoundCard::CSoundCard(int sampleRate)
    : state_(std::make_shared<State>(sampleRate > 0 ? sampleRate : 44100)), sampleRate_(state_->sampleRate) {}

CSoundCard::~CSoundCard() = default;

void CSoundCard::SetObserver(SoundObserver* observer) { state_->observer = observer; }
SoundObserver* CSoundCard::GetObserver() const { return state_->observer; }

void CSoundCard::MixVoices(float* out, int frames) { state_->Mix(out, frames); }

void CSoundCard::SetKindVolume(SoundKind kind, double decibels) {
  const int index = static_cast<int>(kind);
  if (index < 0 || index >= kSoundKinds) return;
  if (std::isnan(decibels)) decibels = kSilentDb;
  decibels = std::clamp(decibels, kSilentDb, 0.0);
  state_->kindDecibels[index] = decibels;
  const float gain = decibels <= kSilentDb ? 0.0f : static_cast<float>(std::pow(10.0, decibels / 20.0));
  state_->kindGains[index].store(std::bit_cast<std::uint32_t>(gain), std::memory_order_relaxed);
}

double CSoundCard::GetKindVolume(SoundKind kind) const {
  const int index = static_cast<int>(kind);
  return index >= 0 && index < kSoundKinds ? state_->kindDecibels[index] : 0.0;
}

CMemorySoundCard::CMemorySoundCard(int sampleRate) : CSoundCard(sampleRate) {}
CMemorySoundCard::~CMemorySoundCard() = default;

void CMemorySoundCard::Render(int frames) {
  if (frames <= 0) return;
  const std::size_t start = output_.size();
  output_.resize(start + 2 * static_cast<std::size_t>(frames), 0.0f);
  MixVoices(output_.data() + start, frames);
}

// --- sounds ---------------------------------------------------------------

CSound::CSound(CSoundCard* card) : card_(card), cardState_(card != nullptr ? card->GetState() : nullptr) {}

CSound::~CSound() { InstallVoice(nullptr); }

void CSound::Report(const char* op, double value) const {
  if (cardState_ != nullptr && cardState_->observer != nullptr) cardState_->observer->OnSoundCall(*this, op, value);
}

void CSound::InstallVoice(std::shared_ptr<CSoundCard::Voice> voice) {
  if (cardState_ == nullptr) return;
  if (voice_ != nullptr) cardState_->Detach(voice_.get());
  voice_ = std::move(voice);
  if (voice_ != nullptr) {
    voice_->kind.store(static_cast<int>(kind_), std::memory_order_relaxed);
    PublishGains();
    cardState_->Attach(voice_);
  }
}

void CSound::Play() {
  Report("play", 0);
  if (voice_ != nullptr) voice_->control.fetch_or(CSoundCard::Voice::kPlaying, std::memory_order_acq_rel);
}

void CSound::Stop() {
  Report("stop", 0);
  if (voice_ != nullptr) voice_->control.fetch_and(~CSoundCard::Voice::kPlaying, std::memory_order_acq_rel);
}

void CSound::Rewind() {
  Report("rewind", 0);
  if (voice_ != nullptr) voice_->control.fetch_add(CSoundCard::Voice::kRewindStep, std::memory_order_acq_rel);
}

void CSound::SetVolume(double decibels) {
  Report("volume", decibels);
  volume_ = decibels;
  PublishGains();
}

void CSound::SetPan(double pan) {
  Report("pan", pan);
  pan_ = pan;
  PublishGains();
}

void CSound::SetKind(SoundKind kind) {
  kind_ = kind;
  if (voice_ != nullptr) voice_->kind.store(static_cast<int>(kind), std::memory_order_relaxed);
}

bool CSound::IsPlaying() const {
  return voice_ != nullptr && (voice_->control.load(std::memory_order_acquire) & CSoundCard::Voice::kPlaying) != 0;
}

void CSound::PublishGains() {
  if (voice_ == nullptr) return;
  // NaN volume is silence; NaN pan is centred.
  double gain = 0.0;
  if (volume_ > kSilentDb) gain = std::pow(10.0, std::min(volume_, kMaxDb) / 20.0);
  const double pan = std::isnan(pan_) ? 0.0 : std::clamp(pan_, -100.0, 100.0);
  // Balance: the far side fades out linearly, the near side keeps the full gain,
  // so a centred sound plays both channels at exactly the decibel gain.
  const double left = gain * (pan > 0 ? (100.0 - pan) / 100.0 : 1.0);
  const double right = gain * (pan < 0 ? (100.0 + pan) / 100.0 : 1.0);
  voice_->gains.store(PackGains(static_cast<float>(left), static_cast<float>(right)), std::memory_order_relaxed);
}

CStaticSound::CStaticSound(CSoundCard* card) : CSound(card) {}
CStaticSound::~CStaticSound() = default;

bool CStaticSound::Create(const char* file, int mixer, bool loop) {
  file_ = file != nullptr ? file : "";
  InstallVoice(nullptr);
  bool ok = false;
  if (file != nullptr && cardState_ != nullptr) {
    if (std::optional<std::string> bytes = zel::files::ReadWholeFile(file)) {
      std::optional<WavFormat> format = zel::gysound::ParseWav(*bytes);
      if (format && format->frames <= kMaxStaticFrames) {
        const auto frames = static_cast<std::size_t>(format->frames);
        std::vector<float> stereo(2 * frames);
        zel::gysound::DecodeToStereo(*format, reinterpret_cast<const std::uint8_t*>(bytes->data()) + format->dataOffset,
                                     frames, stereo.data());
        auto voice = std::make_shared<PcmVoice<StaticSource>>(StaticSource(std::move(stereo)), format->frames,
                                                              format->sampleRate, cardState_->sampleRate);
        voice->loop = loop;
        InstallVoice(std::move(voice));
        ok = true;
      }
    }
  }
  Report("create", ok ? 1 : 0);
  return ok;
}

CMixerSound::CMixerSound(CSoundCard* card) : CSound(card) {}
CMixerSound::~CMixerSound() = default;

bool CMixerSound::Create(const char* file, int mixer, bool loop) {
  file_ = file != nullptr ? file : "";
  InstallVoice(nullptr);
  bool ok = false;
  if (file != nullptr && cardState_ != nullptr) {
    const std::string path = zel::files::ResolvePath(file);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      auto readAt = [fd](std::uint64_t offset, void* dst, std::size_t size) {
        std::size_t got = 0;
        while (got < size) {
          ssize_t r = ::pread(fd, static_cast<char*>(dst) + got, size - got, static_cast<off_t>(offset + got));
          if (r < 0 && errno == EINTR) continue;
          if (r <= 0) return false;
          got += static_cast<std::size_t>(r);
        }
        return true;
      };
      if (std::optional<WavFormat> format = zel::gysound::ParseWav(static_cast<std::uint64_t>(st.st_size), readAt)) {
        auto voice = std::make_shared<PcmVoice<StreamSource>>(StreamSource(fd, *format), format->frames,
                                                              format->sampleRate, cardState_->sampleRate);
        voice->loop = loop;
        InstallVoice(std::move(voice));
        ok = true;
      }
    }
    if (!ok && fd >= 0) ::close(fd);
  }
  Report("create", ok ? 1 : 0);
  return ok;
}
