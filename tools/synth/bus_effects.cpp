/*
 * Rewrites a rendered stereo buffer in place, one effect per call, so effects chain in call order
 * and each works on the result of the one before. Reverb, echo and the filters walk the frames up
 * to buf.extent() in order through eachFrame; drive and crush visit the stored samples directly.
 * Filter and delay-line state is local to a call, so nothing carries over to the next one.
 */
#include "bus_effects.h"

#include <array>
#include <cmath>
#include <vector>

#include "dsp.h"

namespace vsynth {
namespace {

// Runs `step(index)` once over the whole buffer, a loop's tail room included: the effect starts
// from silence, as a loop's first start does, and what it rings past the loop end lands in the tail.
template <class Step>
void eachFrame(const RenderBuffer& buf, Step&& step) {
  // The steps keep ring positions and filter memory, so frames must come once each and in
  // ascending order.
  for (long i = 0; i < buf.extent(); ++i) step(static_cast<std::size_t>(i));
}

// Feedback delay line with a one-pole low-pass in its loop. With feedback 0.8 and damp 0, an
// impulse returns after one, two and three line lengths as 1, 0.8 and 0.64. Feedback must stay
// below 1 or the line grows without end.
class Comb {
 public:
  // Length must be at least 1, since process() takes a remainder by it.
  explicit Comb(std::size_t length) : line_(length, 0.0f) {}
  float process(float x, float feedback, float damp) {
    const float out = line_[pos_];
    // The two weights add up to 1, so damping dulls the repeats while feedback alone sets how
    // slowly low frequencies die.
    store_ = out * (1.0f - damp) + store_ * damp;
    line_[pos_] = x + store_ * feedback;
    pos_ = (pos_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
  float store_ = 0.0f;
};

class Allpass {
 public:
  explicit Allpass(std::size_t length) : line_(length, 0.0f) {}
  float process(float x) {
    const float delayed = line_[pos_];
    const float out = delayed - x;
    line_[pos_] = x + delayed * 0.5f;
    pos_ = (pos_ + 1) % line_.size();
    return out;
  }

 private:
  std::vector<float> line_;
  std::size_t pos_ = 0;
};

// One channel of a Schroeder-Moorer reverb: parallel damped combs into series all-passes.
class ReverbChannel {
 public:
  // The tunings are in frames at 44100 Hz and are scaled to keep their times at kRate. Spread
  // lengthens each line by the same number of frames, which makes two channels fed the same input
  // ring differently.
  explicit ReverbChannel(std::size_t spread) {
    constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr std::array<int, 4> kAllpasses{556, 441, 341, 225};
    const double scale = kRate / 44100.0;
    for (int c : kCombs) combs_.emplace_back(static_cast<std::size_t>(c * scale) + spread);
    for (int a : kAllpasses) allpasses_.emplace_back(static_cast<std::size_t>(a * scale) + spread);
  }
  float process(float x, float feedback, float damp) {
    float sum = 0.0f;
    for (auto& c : combs_) sum += c.process(x, feedback, damp);
    for (auto& a : allpasses_) sum = a.process(sum);
    return sum;
  }

 private:
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
};

}  // namespace

void applyReverb(RenderBuffer& buf, const ReverbSettings& s) {
  const std::vector<float> dryL = buf.left, dryR = buf.right;
  ReverbChannel revL(0), revR(23);
  // The extra frame keeps the ring from being empty at 0 ms, where the delay is then one frame.
  const auto preDelay = static_cast<std::size_t>(s.preDelayMs * 1e-3 * kRate) + 1;
  std::vector<float> pre(preDelay, 0.0f);
  std::size_t prePos = 0;
  const auto feedback = static_cast<float>(s.room);
  const auto damp = static_cast<float>(s.damp);
  // At room 0.8 a comb lifts a steady input 5 times, eight of them 40 times, and this gain brings
  // that down to 0.6.
  constexpr float kInputGain = 0.015f;  // the comb bank sums eight resonant lines
  eachFrame(buf, [&](std::size_t i) {
    const float in = pre[prePos];
    pre[prePos] = (dryL[i] + dryR[i]) * kInputGain;
    prePos = (prePos + 1) % pre.size();
    const float l = revL.process(in, feedback, damp);
    const float r = revR.process(in, feedback, damp);
    buf.left[i] = dryL[i] + static_cast<float>(s.wet) * l;
    buf.right[i] = dryR[i] + static_cast<float>(s.wet) * r;
  });
}

void applyEcho(RenderBuffer& buf, double delaySeconds, double feedback, double wet) {
  const std::vector<float> dryL = buf.left, dryR = buf.right;
  const auto length = static_cast<std::size_t>(delaySeconds * kRate);
  std::vector<double> lineL(length, 0.0), lineR(length, 0.0);
  std::size_t pos = 0;
  OnePole toneL, toneR;
  toneL.set(3500.0);
  toneR.set(3500.0);
  eachFrame(buf, [&](std::size_t i) {
    const double tapL = lineL[pos], tapR = lineR[pos];
    lineL[pos] = 0.5 * (dryL[i] + dryR[i]) + feedback * toneR.low(tapR);
    lineR[pos] = feedback * toneL.low(tapL);
    pos = (pos + 1) % length;
    buf.left[i] = static_cast<float>(dryL[i] + wet * tapL);
    buf.right[i] = static_cast<float>(dryR[i] + wet * tapR);
  });
}

void applyDrive(RenderBuffer& buf, double drive) {
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    buf.left[i] = static_cast<float>(softClip(buf.left[i], drive));
    buf.right[i] = static_cast<float>(softClip(buf.right[i], drive));
  }
}

// holdFrames must be at least 1; 4 takes a new sample at frames 0, 4, 8. With 8 bits there are 128
// steps per unit, so 0.3 becomes 38/128, about 0.297.
void applyCrush(RenderBuffer& buf, int holdFrames, int bits, double mix) {
  const double steps = std::pow(2.0, bits - 1);
  double heldL = 0.0, heldR = 0.0;
  for (std::size_t i = 0; i < buf.left.size(); ++i) {
    if (i % static_cast<std::size_t>(holdFrames) == 0) {
      heldL = std::round(buf.left[i] * steps) / steps;
      heldR = std::round(buf.right[i] * steps) / steps;
    }
    buf.left[i] = static_cast<float>(buf.left[i] * (1.0 - mix) + heldL * mix);
    buf.right[i] = static_cast<float>(buf.right[i] * (1.0 - mix) + heldR * mix);
  }
}

namespace {
// Filters 0 and 1 belong to the left channel, 2 and 3 to the right; sharing one would mix the
// channels through its memory.
template <bool High>
void applyOnePole(RenderBuffer& buf, double hz) {
  // Two one-poles in series per channel: 12 dB per octave.
  std::array<OnePole, 4> f;
  for (auto& p : f) p.set(hz);
  const std::vector<float> dryL = buf.left, dryR = buf.right;
  eachFrame(buf, [&](std::size_t i) {
    double l = dryL[i], r = dryR[i];
    if constexpr (High) {
      l = f[1].high(f[0].high(l));
      r = f[3].high(f[2].high(r));
    } else {
      l = f[1].low(f[0].low(l));
      r = f[3].low(f[2].low(r));
    }
    buf.left[i] = static_cast<float>(l);
    buf.right[i] = static_cast<float>(r);
  });
}
}  // namespace

void applyHighPass(RenderBuffer& buf, double hz) { applyOnePole<true>(buf, hz); }
void applyLowPass(RenderBuffer& buf, double hz) { applyOnePole<false>(buf, hz); }

// Only the right channel changes: at amount 1 it is half itself and half the left from 11 ms
// earlier, at 0 it stays as it was.
void applyWidth(RenderBuffer& buf, double amount) {
  const std::vector<float> dryL = buf.left;
  const long delay = kRate * 11 / 1000;
  for (long i = 0; i < buf.extent(); ++i) {
    // The first 11 ms have no earlier left sample to read, so silence stands in.
    const double delayed = i < delay ? 0.0 : dryL[static_cast<std::size_t>(i - delay)];
    const auto k = static_cast<std::size_t>(i);
    buf.right[k] = static_cast<float>(buf.right[k] * (1.0 - amount * 0.5) + delayed * amount * 0.5);
  }
}

}  // namespace vsynth
