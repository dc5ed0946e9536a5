#pragma once

class MUtilNumber {
public:
    /// True when a and b differ by less than epsilon.
    static bool FloatsEqual(float a, float b, float epsilon);
};
