#include "platform/gysound/gysound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/files/files.h"
#include "platform/gysound/resampler.h"
#include "platform/gysound/sound_card_state.h"
#include "platform/gysound/sound_file.h"
#include "platform/gysound/wav.h"
#include "platform/libcxx_gaps.h"
#include "platform/log/log.h"

namespace zel {

using zel::gysound::SoundFile;

namespace {

// Frames mixed per pass over the voices; bounds the scratch buffer.
constexpr int kMixChunk = 512;
// Source frames a sound is decoded and resampled in at a time.
constexpr std::size_t kStreamBlock = 4096;
// Longest sound decoded whole (about 12 minutes at 44.1 kHz); longer ones
// are for streaming.
constexpr std::uint64_t kMaxStaticFrames = std::uint64_t{1} << 25;
// Longest looping streamed sound whose first pass at the card's rate is kept
// for the later ones (about 47 s at 44.1 kHz, 16 MB of stereo).
constexpr std::uint64_t kKeptLoopFrames = std::uint64_t{1} << 21;
// Volume range: at or below the floor is silence; above the ceiling is clamped.
constexpr double kSilentDb = -100.0;
constexpr double kMaxDb = 20.0;

std::uint64_t PackGains(float left, float right) {
  return static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(left)) |
         (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(right)) << 32);
}

// A sound's frames are of one channel (mono files) or two until the voice
// spreads them to stereo: a mono sound is resampled once, not twice.

// Frames held in memory.
class MemorySource {
 public:
  MemorySource(std::vector<float> samples, int channels) : samples_(std::move(samples)), channels_(channels) {}
  int Channels() const { return channels_; }
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  // Copies up to `frames` frames out; fewer at the end.
  std::size_t Read(float* out, std::size_t frames) {
    const std::size_t c = static_cast<std::size_t>(channels_);
    const std::size_t n = std::min(frames, (samples_.size() - pos_) / c);
    // An empty data chunk leaves no storage at all: memcpy must not see its null pointer.
    if (n == 0) return 0;
    std::memcpy(out, samples_.data() + pos_, n * c * sizeof(float));
    pos_ += n * c;
    return n;
  }
  void Restart() { pos_ = 0; }
  bool Failed() const { return false; }

 private:
  std::vector<float> samples_;
  int channels_;
  std::size_t pos_ = 0;
};

// The file decoded while it plays, from its own open descriptor.
class StreamSource {
 public:
  explicit StreamSource(std::unique_ptr<SoundFile> file) : file_(std::move(file)) {}
  int Channels() const { return file_->PlayedChannels(); }
  std::size_t Read(float* out, std::size_t frames) {
    if (failed_) return 0;
    const std::size_t got = file_->ReadPlayed(out, frames);
    read_ += got;
    if (got < frames && read_ < file_->Frames()) failed_ = true;
    return got;
  }
  void Restart() {
    failed_ = !file_->Rewind();
    read_ = 0;
  }
  // True when the file gave fewer frames than its header promised (it was
  // cut short after it was opened).
  bool Failed() const { return failed_; }

 private:
  std::unique_ptr<SoundFile> file_;
  std::uint64_t read_ = 0;
  bool failed_ = false;
};

// Takes a source to another rate through the resampler, fed in blocks of
// kStreamBlock source frames whatever the source, so that a sound converted
// whole at load and one converted while it streams come out the same.
template <class Source>
class RateConverter {
 public:
  RateConverter(int inRate, int outRate, int channels)
      : resampler_(inRate, outRate, channels),
        channels_(static_cast<std::size_t>(channels)),
        in_(kStreamBlock * channels_),
        last_(channels_, 0.0f) {}

  // Up to `want` frames into `out`; fewer only when the source failed.
  std::size_t Produce(Source& source, float* out, std::size_t want) {
    std::size_t done = 0;
    while (done < want) {
      if (inPos_ == inCount_ && !inputEnded_) {
        inPos_ = 0;
        inCount_ = source.Read(in_.data(), kStreamBlock);
        inputEnded_ = inCount_ < kStreamBlock;
      }
      std::size_t used = 0;
      const std::size_t made = resampler_.Process(in_.data() + channels_ * inPos_, inCount_ - inPos_, used,
                                                  out + channels_ * done, want - done, inputEnded_);
      inPos_ += used;
      done += made;
      if (made == 0 && used == 0 && inputEnded_) break;  // drained
    }
    if (done > 0) std::copy_n(out + channels_ * (done - 1), channels_, last_.begin());
    // The converter may end a frame or so short of the length the rates give;
    // the last frame is held to it, unless the file itself ended early.
    if (!source.Failed()) {
      for (; done < want; ++done) std::copy_n(last_.begin(), channels_, out + channels_ * done);
    }
    return done;
  }

  void Reset() {
    resampler_.Reset();
    inPos_ = inCount_ = 0;
    inputEnded_ = false;
    std::fill(last_.begin(), last_.end(), 0.0f);
  }

 private:
  zel::gysound::Resampler resampler_;
  const std::size_t channels_;
  std::vector<float> in_;  // a block of source frames
  std::size_t inPos_ = 0;
  std::size_t inCount_ = 0;
  bool inputEnded_ = false;
  std::vector<float> last_;  // the last frame made
};

// Plays a source at the card's rate (converting it when its rate differs)
// and spreads a mono source to both sides. A looping sound converted while it
// streams may keep its first whole pass (`keepFrames` at most) and play the
// later ones from it: the conversion is the costly part of mixing.
template <class Source>
class PcmVoice final : public CSoundCard::Voice {
 public:
  PcmVoice(Source source, std::uint64_t sourceFrames, int inRate, int outRate, std::uint64_t keepFrames = 0)
      : source_(std::move(source)),
        channels_(static_cast<std::size_t>(source_.Channels())),
        outTotal_(zel::gysound::ResampledFrames(sourceFrames, inRate, outRate)) {
    if (inRate == outRate) return;
    converter_ = std::make_unique<RateConverter<Source>>(inRate, outRate, source_.Channels());
    // Made here, on the lobby's thread: the mixer only fills it.
    if (outTotal_ <= keepFrames) kept_.resize(channels_ * static_cast<std::size_t>(outTotal_));
  }

  int Read(float* out, int frames) override {
    const std::uint64_t left = outTotal_ - outPos_;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), left));
    std::size_t done = 0;
    const std::size_t at = channels_ * static_cast<std::size_t>(outPos_);
    if (keptWhole_) {
      if (want > 0) std::memcpy(out, kept_.data() + at, channels_ * want * sizeof(float));
      done = want;
    } else if (converter_ != nullptr) {
      done = converter_->Produce(source_, out, want);
      if (!kept_.empty() && done > 0) {
        std::memcpy(kept_.data() + at, out, channels_ * done * sizeof(float));
        keptWhole_ = outPos_ + done == outTotal_;
      }
    } else {
      done = source_.Read(out, want);
    }
    if (channels_ == 1) {
      for (std::size_t i = done; i-- > 0;) out[2 * i] = out[2 * i + 1] = out[i];  // backwards: in place
    }
    outPos_ += done;
    return static_cast<int>(done);
  }

  void Restart() override {
    outPos_ = 0;
    if (keptWhole_) return;
    // A pass cut short (a rewind, or a file that ended early) is converted
    // again from the start, and kept again as it goes.
    source_.Restart();
    if (converter_ != nullptr) converter_->Reset();
  }

 private:
  Source source_;
  const std::size_t channels_;
  const std::uint64_t outTotal_;
  std::uint64_t outPos_ = 0;
  std::unique_ptr<RateConverter<Source>> converter_;
  std::vector<float> kept_;  // the first whole pass at the card's rate, when kept
  bool keptWhole_ = false;
};

// A whole sound at its own rate, decoded. The conversion to the card's rate
// is left to its first play: at creation it was most of a room's start-up.
std::optional<MemorySource> DecodeWhole(SoundFile& file, int cardRate, std::string& reason) {
  const std::size_t channels = static_cast<std::size_t>(file.PlayedChannels());
  // Grown as frames come: the count in a header is only an upper bound, and
  // a small file may claim a long sound.
  std::vector<float> decoded;
  std::size_t frames = 0;
  while (frames < file.Frames()) {
    const std::size_t want = std::min<std::size_t>(kStreamBlock, file.Frames() - frames);
    decoded.resize(channels * (frames + want));
    const std::size_t got = file.ReadPlayed(decoded.data() + channels * frames, want);
    frames += got;
    if (got < want) break;
  }
  decoded.resize(channels * frames);
  if (zel::gysound::ResampledFrames(frames, file.SampleRate(), cardRate) > kMaxStaticFrames) {
    reason = "too long to decode whole";
    return std::nullopt;
  }
  return MemorySource(std::move(decoded), static_cast<int>(channels));
}

// Tells the host why a sound stays silent.
void ReportRefusal(const std::string& file, const std::string& reason) {
  zel::log::Write(zel::log::Level::Warning, "gysound: cannot play " + file + ": " + reason);
}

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
  error_ = file == nullptr ? "no file named" : cardState_ == nullptr ? "no sound card" : "";
  InstallVoice(nullptr);
  bool ok = false;
  if (file != nullptr && cardState_ != nullptr) {
    std::string reason;
    std::optional<std::string> bytes = zel::files::ReadWholeFile(file, &reason);
    std::unique_ptr<SoundFile> sound;
    if (bytes) {
      sound = SoundFile::FromMemory(std::move(*bytes), reason);
    }
    if (sound != nullptr && sound->Frames() > kMaxStaticFrames) {
      reason = "too long to decode whole";
      sound.reset();
    }
    std::optional<MemorySource> source;
    if (sound != nullptr) source = DecodeWhole(*sound, cardState_->sampleRate, reason);
    if (source) {
      const std::uint64_t frames = source->Frames();
      // Every pass of the sound fits the kept first one (DecodeWhole bounds it).
      auto voice = std::make_shared<PcmVoice<MemorySource>>(std::move(*source), frames, sound->SampleRate(),
                                                            cardState_->sampleRate, kMaxStaticFrames);
      voice->loop = loop;
      InstallVoice(std::move(voice));
      ok = true;
    } else {
      ReportRefusal(file_, reason);
      error_ = reason;
    }
  }
  Report("create", ok ? 1 : 0);
  return ok;
}

CMixerSound::CMixerSound(CSoundCard* card) : CSound(card) {}
CMixerSound::~CMixerSound() = default;

bool CMixerSound::Create(const char* file, int mixer, bool loop) {
  file_ = file != nullptr ? file : "";
  error_ = file == nullptr ? "no file named" : cardState_ == nullptr ? "no sound card" : "";
  InstallVoice(nullptr);
  bool ok = false;
  if (file != nullptr && cardState_ != nullptr) {
    const std::string path = zel::files::ResolvePath(file);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string reason = std::strerror(errno);
    struct stat st;
    const bool stated = fd >= 0 && ::fstat(fd, &st) == 0;
    if (stated && !S_ISREG(st.st_mode)) reason = S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file";
    if (stated && S_ISREG(st.st_mode)) {
      // The file then belongs to the decoder, which closes it.
      if (std::unique_ptr<SoundFile> sound =
              SoundFile::FromDescriptor(fd, static_cast<std::uint64_t>(st.st_size), reason)) {
        const std::uint64_t frames = sound->Frames();
        const int rate = sound->SampleRate();
        auto voice = std::make_shared<PcmVoice<StreamSource>>(StreamSource(std::move(sound)), frames, rate,
                                                              cardState_->sampleRate, loop ? kKeptLoopFrames : 0);
        voice->loop = loop;
        InstallVoice(std::move(voice));
        ok = true;
      }
    } else if (fd >= 0) {
      ::close(fd);
    }
    if (!ok) {
      ReportRefusal(file_, reason);
      error_ = reason;
    }
  }
  Report("create", ok ? 1 : 0);
  return ok;
}

}  // namespace zel
