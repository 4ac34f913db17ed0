/*
 * Computes a CPU reference for a grey pattern: two sets of angular lines swept by a phase, with
 * concentric circles choosing between them and a ripple bending the angle. Colour holds the
 * formula once. The float path takes its phases from the parameters, and the exact path uses
 * double with phases given separately. The byte helpers sample pixel centres and round to 0..255.
 * Compare walks an RGBA picture in memory order and tallies each pixel whose worst channel is
 * beyond the tolerance against the reference's grey and alpha. ParameterValues lays the parameters
 * out as an 11-value array.
 */
#include "PatternReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

template <typename Real>
Real SmoothStep(Real edge0, Real edge1, Real x) {
  // Divides by edge1 - edge0, so the two edges must differ. Edge makes sure they do by handling a
  // softness of 0 or below before calling this.
  const Real t = std::clamp((x - edge0) / (edge1 - edge0), Real(0), Real(1));
  // Hermite smoothing: t = 0.5 gives 0.25 * (3 - 1) = 0.5.
  return t * t * (Real(3) - Real(2) * t);
}

// The soft edge, or the hard step it tends to when the softness is 0 (or below).
template <typename Real>
Real Edge(Real softness, Real x) {
  // Here x exactly 0 counts as above the step and gives 1.
  if (softness <= Real(0)) return x < Real(0) ? Real(0) : Real(1);
  return SmoothStep(Real(0) - softness, Real(0) + softness, x);
}

template <typename Real>
Real Mix(Real a, Real b, Real w) {
  return a * (Real(1) - w) + b * w;
}

// The picture's grey level in the precision of Real, the phases given apart.
template <typename Real>
Real Colour(const PatternParams& params, Real time, Real time2, Real fx, Real fy, Real width,
            Real height) {
  // Centred coordinates in -0.5..0.5, with x widened by the aspect ratio: 64 x 48 multiplies x by
  // 1.333.
  Real px = fx / width - Real(0.5);
  Real py = fy / height - Real(0.5);
  px = px * (width / height);
  // For example, size 0.9 gives a zoom of 5 * 1.0 = 5.
  const Real zoom = Real(5) * (Real(params.size) + Real(0.1));
  px *= zoom;
  py *= zoom;

  const Real radius = std::sqrt(px * px + py * py);
  // The fourth power as a product, defined for a negative "Vortex Frequence".
  const Real f2 = Real(params.vortexFrequency) * Real(params.vortexFrequency);
  const Real ripple = std::sin(radius * Real(5) * Real(20) * (f2 * f2) + time2 * Real(15));
  // atan2 takes px first, so the angle is measured from the +y axis. The centre is given angle 0
  // explicitly. The ripple then adds 0..1 to the angle.
  const Real angle = ((px == Real(0) && py == Real(0)) ? Real(0) : std::atan2(px, py)) +
                     SmoothStep(Real(0.1), Real(1.2), ripple);

  const Real count = (Real(params.size) + Real(0.1)) * Real(20);
  // A linearScale of 0 keeps a whole number of lines (size 0.42 gives 10.4, floored to 10), and 1
  // keeps the fraction.
  const Real k = Mix(std::floor(count), count, static_cast<Real>(params.linearScale));
  // Here time moves the lines, while time2 moves only the ripple.
  const Real phase = time * Real(15);
  const Real lines1 =
      Edge(Real(params.linesSoftness),
           std::sin(angle * k + phase + Real(params.evenCirclesOffset) * Real(3.1415) * Real(2)));
  const Real lines2 =
      Edge(Real(params.linesSoftness),
           std::sin(-angle * k + phase + Real(params.oddCirclesOffset) * Real(3.1415) * Real(2)));
  const Real circle = Edge(Real(params.circlesSoftness), std::sin(radius * Real(3.1415) * Real(5)));
  // With a hard circle edge, circle is 0 or 1, so each pixel shows purely lines1 or lines2.
  return Mix(lines1, lines2, circle);
}

template <typename Real>
uint8_t ToByte(Real value) {
  // lrint uses the current rounding mode, by default to nearest with ties to even: 0.5 * 255 =
  // 127.5 becomes 128.
  return static_cast<uint8_t>(std::lrint(std::clamp(value, Real(0), Real(1)) * Real(255)));
}

struct GreyAndAlpha {
  int grey;
  int alpha;
};

// Compares a picture with the reference's grey and alpha at each pixel.
template <typename ReferenceAt>
PictureDifference Compare(const uint8_t* rgba, int width, int height, int tolerance,
                          ReferenceAt referenceAt) {
  PictureDifference result;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = rgba + (static_cast<size_t>(y) * width + x) * 4;
      const GreyAndAlpha wanted = referenceAt(x, y);
      const int grey = wanted.grey;
      const int alpha = wanted.alpha;
      // The pixel's worst difference covers alpha against the wanted alpha and each colour channel
      // against the single grey.
      int worst = std::abs(pixel[3] - alpha);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(pixel[c] - grey));
      result.worst = std::max(result.worst, worst);
      if (worst > tolerance) {
        if (result.beyond == 0) {
          result.firstX = x;
          result.firstY = y;
          // Only channel 0 of the first failing pixel is recorded, even when another channel was
          // the one out of tolerance.
          result.firstGot = pixel[0];
          result.firstWanted = grey;
        }
        ++result.beyond;
      }
    }
  }
  return result;
}

}  // namespace

float ReferenceColour(const PatternParams& params, float fx, float fy, float width, float height) {
  return Colour<float>(params, params.time, params.time2, fx, fy, width, height);
}

double ExactReferenceColour(const PatternParams& params, const ExactPhases& phases, double fx,
                            double fy, double width, double height) {
  return Colour<double>(params, phases.time, phases.time2, fx, fy, width, height);
}

uint8_t ReferenceGrey(const PatternParams& params, int x, int y, int width, int height) {
  // Each pixel is sampled at its centre, x + 0.5 and y + 0.5.
  return ToByte(ReferenceColour(params, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                static_cast<float>(width), static_cast<float>(height)));
}

uint8_t ReferenceAlpha(const PatternParams& params, int x, int y, int width, int height) {
  const float colour =
      ReferenceColour(params, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                      static_cast<float>(width), static_cast<float>(height));
  // An alphaMode of 0 gives an opaque 255, 1 makes alpha equal the grey, and values between
  // interpolate.
  return ToByte(Mix(1.0f, colour, params.alphaMode));
}

PictureDifference CompareWithReference(const PatternParams& params, const uint8_t* rgba, int width,
                                       int height, int tolerance) {
  return Compare(rgba, width, height, tolerance, [&](int x, int y) {
    return GreyAndAlpha{ReferenceGrey(params, x, y, width, height),
                        ReferenceAlpha(params, x, y, width, height)};
  });
}

PictureDifference CompareWithExactReference(const PatternParams& params, const ExactPhases& phases,
                                            const uint8_t* rgba, int width, int height,
                                            int tolerance) {
  return Compare(rgba, width, height, tolerance, [&](int x, int y) {
    const double colour = ExactReferenceColour(params, phases, x + 0.5, y + 0.5, width, height);
    return GreyAndAlpha{ToByte(colour), ToByte(Mix(1.0, colour, double{params.alphaMode}))};
  });
}

// The last of the 11 values is always 0, and linearScale is converted to float.
std::array<float, 11> ParameterValues(const PatternParams& p, float speed, float vortexSpeed) {
  return {speed,
          vortexSpeed,
          p.vortexFrequency,
          p.linesSoftness,
          p.circlesSoftness,
          p.size,
          p.evenCirclesOffset,
          p.oddCirclesOffset,
          p.alphaMode,
          static_cast<float>(p.linearScale),
          0.0f};
}
