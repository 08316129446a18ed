#pragma once
// Narrowing a double from outside (a file, a server's answer) to float. A plain conversion
// of a value beyond float's range is undefined behaviour.

#include <cfloat>
#include <cmath>

namespace Base {

// The value rounded to float; beyond float's range the largest float of its sign (an
// infinity too); not a number gives 0.
inline float ClampToFloat(double value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

} // namespace Base
