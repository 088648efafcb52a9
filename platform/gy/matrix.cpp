// 4 x 4 matrices with row vectors, as Direct3D uses them.
#include <cmath>

#include "platform/gy/gy_types.h"

namespace zel {

void CMatrix::Perspective(float fovHorizontal, float fovVertical, float nearZ, float farZ) {
  // Direct3D's left-handed projection: x and y scaled by the cotangent of the
  // half angles, z mapped from [near, far] to [0, 1], w = z.
  const double w = 1.0 / std::tan(fovHorizontal / 2.0);
  const double h = 1.0 / std::tan(fovVertical / 2.0);
  const double q = farZ != nearZ ? farZ / static_cast<double>(farZ - nearZ) : 1.0;
  *this = CMatrix{};
  m[0][0] = static_cast<float>(w);
  m[1][1] = static_cast<float>(h);
  m[2][2] = static_cast<float>(q);
  m[2][3] = 1.0f;
  m[3][2] = static_cast<float>(-q * nearZ);
  m[3][3] = 0.0f;
}

CMatrix CMatrix::operator*(const CMatrix& other) const {
  CMatrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += m[i][k] * other.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

}  // namespace zel
