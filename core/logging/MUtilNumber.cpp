/*
 * Compares strictly, so an epsilon of 0 rejects even equal values.
 */
#include "core/logging/MUtilNumber.h"

#include <cmath>

bool MUtilNumber::FloatsEqual(float a, float b, float epsilon) {
    return std::fabs(a - b) < epsilon;
}
