// Ear-weighted loudness of a short sound, as the effects are matched by: the signal is
// K-weighted (a 38 Hz high-pass and a +4 dB shelf above 1681 Hz, the curve of ITU BS.1770,
// here designed for the signal's own rate) and its loudness is the mean square of the loudest
// 400 ms window (stepped by 10 ms; a shorter sound counts as padded with silence), in LUFS of
// a full-scale signal.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace kloudness {

struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    double run(double x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

inline Biquad high_shelf(double rate, double f, double gain_db) {
    const double PI = 3.14159265358979323846;
    double A = std::pow(10.0, gain_db / 40), w = 2 * PI * f / rate, c = std::cos(w),
           al = std::sin(w) / 2 * std::sqrt(2.0), sa = 2 * std::sqrt(A) * al;
    double a0 = (A + 1) - (A - 1) * c + sa;
    return {A * ((A + 1) + (A - 1) * c + sa) / a0, -2 * A * ((A - 1) + (A + 1) * c) / a0,
            A * ((A + 1) + (A - 1) * c - sa) / a0, 2 * ((A - 1) - (A + 1) * c) / a0,
            ((A + 1) - (A - 1) * c - sa) / a0};
}

inline Biquad high_pass(double rate, double f, double q) {
    const double PI = 3.14159265358979323846;
    double w = 2 * PI * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q), a0 = 1 + al;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - al) / a0};
}

// `x`: mono samples, full scale = 1.
inline double momentary_max(const std::vector<double>& x, double rate) {
    Biquad hp = high_pass(rate, 38, 0.5), sh = high_shelf(rate, 1681, 4);
    std::vector<double> sq(x.size());
    for (size_t i = 0; i < x.size(); i++) {
        double y = sh.run(hp.run(x[i]));
        sq[i] = y * y;
    }
    const size_t win = (size_t)(0.2 * rate), hop = (size_t)(0.01 * rate);
    std::vector<double> acc(sq.size() + 1, 0.0);
    for (size_t i = 0; i < sq.size(); i++)
        acc[i + 1] = acc[i] + sq[i];
    double best = 0;
    for (size_t at = 0; at == 0 || at + win <= sq.size(); at += hop) {
        size_t end = std::min(sq.size(), at + win);
        best = std::max(best, (acc[end] - acc[at]) / win);
        if (end == sq.size()) break;
    }
    return -0.691 + 10 * std::log10(best + 1e-20);
}

} // namespace kloudness
