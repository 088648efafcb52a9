#include "platform/gysound/resampler.h"

#include <samplerate.h>

namespace zel::gysound {
namespace {

// The fastest of the band-limited converters: about 97 dB of stop-band
// rejection, well beyond what the lobby's 16-bit sounds need, at a cost that
// stays within the mixing budget.
constexpr int kQuality = SRC_SINC_FASTEST;

}  // namespace

Resampler::Resampler(int inRate, int outRate)
    : ratio_(static_cast<double>(outRate) / static_cast<double>(inRate > 0 ? inRate : 1)) {
  int error = 0;
  if (inRate > 0 && outRate > 0 && src_is_valid_ratio(ratio_)) state_ = src_new(kQuality, 2, &error);
}

Resampler::~Resampler() {
  if (state_ != nullptr) src_delete(static_cast<SRC_STATE*>(state_));
}

std::size_t Resampler::Process(const float* in, std::size_t inFrames, std::size_t& used, float* out,
                               std::size_t outFrames, bool endOfInput) {
  used = 0;
  if (state_ == nullptr || outFrames == 0) return 0;
  SRC_DATA data{};
  data.data_in = in;
  data.input_frames = static_cast<long>(inFrames);
  data.data_out = out;
  data.output_frames = static_cast<long>(outFrames);
  data.end_of_input = endOfInput ? 1 : 0;
  data.src_ratio = ratio_;
  if (src_process(static_cast<SRC_STATE*>(state_), &data) != 0) return 0;
  used = static_cast<std::size_t>(data.input_frames_used);
  return static_cast<std::size_t>(data.output_frames_gen);
}

void Resampler::Reset() {
  if (state_ != nullptr) src_reset(static_cast<SRC_STATE*>(state_));
}

}  // namespace zel::gysound
