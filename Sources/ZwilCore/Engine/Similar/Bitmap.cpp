/*
 * Shrinks or stretches a picture to a small grid of grey or RGB values. Both renderings take the
 * same path: composite each source pixel onto a backdrop, average the results over the area each
 * target pixel covers, then round to bytes. The work stays in doubles until that last step, so
 * rounding happens once. An invalid source or a target side below 1 gives an empty vector, which
 * callers must check for.
 */
#include "ZwilCore/Engine/Similar/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace zwil {
namespace {

// The source pixels one target pixel covers along one axis, with the covered share of each.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// Target pixel t covers [t·n/m, (t+1)·n/m) of the n source pixels; weights sum to 1.
std::vector<Span> spans(int sourceLength, int targetLength) {
  // With 5 source and 2 target pixels the scale is 2.5: target 0 covers [0, 2.5) and gets weights
  // 0.4, 0.4, 0.2 from pixel 0 on; target 1 starts at pixel 2 with 0.2, 0.4, 0.4. Pixel 2 is
  // shared between them.
  std::vector<Span> out(static_cast<size_t>(targetLength));
  const double scale = static_cast<double>(sourceLength) / targetLength;
  for (int t = 0; t < targetLength; ++t) {
    const double lo = t * scale;
    const double hi = (t + 1) * scale;
    const int first = static_cast<int>(std::floor(lo));
    // The cap keeps the index inside the source row should rounding push hi just past
    // sourceLength.
    const int last = std::min(sourceLength - 1, static_cast<int>(std::ceil(hi)) - 1);
    Span& s = out[static_cast<size_t>(t)];
    s.first = first;
    for (int i = first; i <= last; ++i) {
      const double cover = std::min(hi, i + 1.0) - std::max(lo, static_cast<double>(i));
      s.weights.push_back(cover / scale);
    }
  }
  return out;
}

uint8_t toByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// One source pixel composited onto the backdrop, as doubles R, G, B.
void composite(const uint8_t* p, Backdrop backdrop, double out[3]) {
  const double a = p[3] / 255.0;
  // A channel of 100 at alpha 51 (a = 0.2) gives 20 + 204 = 224 on white, but 20 on black.
  const double under = backdrop == Backdrop::white ? 255.0 * (1.0 - a) : 0.0;
  for (int c = 0; c < 3; ++c) out[c] = p[c] * a + under;
}

// Area-averages `channels` values per source pixel (from `values`, row-major) onto the target.
std::vector<double> average(const std::vector<double>& values, int channels, int sw, int sh, int tw,
                            int th) {
  const std::vector<Span> xs = spans(sw, tw);
  const std::vector<Span> ys = spans(sh, th);
  std::vector<double> out(static_cast<size_t>(tw) * th * channels, 0.0);
  for (int ty = 0; ty < th; ++ty) {
    const Span& sy = ys[static_cast<size_t>(ty)];
    for (int tx = 0; tx < tw; ++tx) {
      const Span& sx = xs[static_cast<size_t>(tx)];
      double* o = &out[(static_cast<size_t>(ty) * tw + tx) * channels];
      for (size_t j = 0; j < sy.weights.size(); ++j) {
        const int y = sy.first + static_cast<int>(j);
        for (size_t i = 0; i < sx.weights.size(); ++i) {
          const int x = sx.first + static_cast<int>(i);
          // The weights of each axis sum to 1, so their products over the covered rectangle do
          // too, and a picture of one flat colour keeps its value.
          const double w = sy.weights[j] * sx.weights[i];
          const double* v = &values[(static_cast<size_t>(y) * sw + x) * channels];
          for (int c = 0; c < channels; ++c) o[c] += w * v[c];
        }
      }
    }
  }
  return out;
}

}  // namespace

Bitmap Bitmap::filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Bitmap bm{width, height, a != 255, {}};
  bm.rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) bm.rgba.insert(bm.rgba.end(), {r, g, b, a});
  return bm;
}

bool Bitmap::valid() const {
  // The sign tests run first, so the product is formed in size_t from positive sides only.
  return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4;
}

std::vector<uint8_t> greyRendering(const Bitmap& source, int width, int height, Backdrop backdrop) {
  if (!source.valid() || width < 1 || height < 1) return {};
  std::vector<double> grey(static_cast<size_t>(source.width) * source.height);
  double rgb[3];
  for (size_t i = 0; i < grey.size(); ++i) {
    composite(&source.rgba[i * 4], backdrop, rgb);
    // Compositing comes before averaging, so the colour stored under a fully transparent pixel
    // never leaks into its neighbours.
    grey[i] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
  }
  const std::vector<double> avg = average(grey, 1, source.width, source.height, width, height);
  std::vector<uint8_t> out(avg.size());
  std::transform(avg.begin(), avg.end(), out.begin(), toByte);
  return out;
}

std::vector<uint8_t> rgbRendering(const Bitmap& source, int width, int height) {
  if (!source.valid() || width < 1 || height < 1) return {};
  std::vector<double> rgb(static_cast<size_t>(source.width) * source.height * 3);
  for (size_t i = 0; i < rgb.size() / 3; ++i) composite(&source.rgba[i * 4], Backdrop::white, &rgb[i * 3]);
  const std::vector<double> avg = average(rgb, 3, source.width, source.height, width, height);
  std::vector<uint8_t> out(avg.size());
  std::transform(avg.begin(), avg.end(), out.begin(), toByte);
  return out;
}

}  // namespace zwil
