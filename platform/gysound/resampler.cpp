/*
 * Wraps one libsamplerate converter per object, carrying its filter history from one Process call
 * to the next until Reset.
 */
#include "platform/gysound/resampler.h"

#include <samplerate.h>

namespace zel::gysound {
namespace {

int Converter(Resampler::Quality quality) {
  switch (quality) {
    case Resampler::Quality::Best: return SRC_SINC_BEST_QUALITY;
    case Resampler::Quality::Medium: return SRC_SINC_MEDIUM_QUALITY;
    default: return SRC_SINC_FASTEST;
  }
}

}  // namespace

Resampler::Resampler(int inRate, int outRate, int channels, Quality quality)
    : ratio_(static_cast<double>(outRate) / static_cast<double>(inRate > 0 ? inRate : 1)) {
  int error = 0;
  if (inRate > 0 && outRate > 0 && src_is_valid_ratio(ratio_)) {
    state_ = src_new(Converter(quality), channels == 1 ? 1 : 2, &error);
  }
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
  // The sinc filter holds back frames until later input arrives; this flag releases that tail.
  data.end_of_input = endOfInput ? 1 : 0;
  data.src_ratio = ratio_;
  if (src_process(static_cast<SRC_STATE*>(state_), &data) != 0) return 0;
  used = static_cast<std::size_t>(data.input_frames_used);
  return static_cast<std::size_t>(data.output_frames_gen);
}

void Resampler::Reset() {
  // Clears the filter history, so a restarted sound does not begin with traces of its previous
  // pass.
  if (state_ != nullptr) src_reset(static_cast<SRC_STATE*>(state_));
}

}  // namespace zel::gysound
