// The simulation clock: time and date are the start plus the number of steps
// times the step, never a running sum of steps, so that a long run does not
// drift (a running sum of 1/60 s steps loses about half a second a day).
//
// The start is set by the scenario or a test; whenever the step changes the
// clock starts counting again from the time and date it has reached.
//
// Assumptions and limitations: the step count is exact up to 2^53 steps; the
// date carries the rounding of one addition to the starting date (about
// 1e-6 s at today's dates).
#pragma once

#include <cstdint>

namespace vhost {

class SimulationClock {
public:
    double Time_s() const { return t0_s_ + Elapsed_s(); }
    double Mjd() const { return mjd0_ + Elapsed_s() / 86400.0; }

    // A new start: the other of time and date stays as reached.
    void SetTime(double simt_s)
    {
        Rebase();
        t0_s_ = simt_s;
    }
    void SetMjd(double mjd)
    {
        Rebase();
        mjd0_ = mjd;
    }
    // One step of dt_s seconds.
    void Advance(double dt_s)
    {
        if (dt_s != step_s_) {
            Rebase();
            step_s_ = dt_s;
        }
        ++steps_;
    }

private:
    double Elapsed_s() const { return static_cast<double>(steps_) * step_s_; }
    void Rebase()
    {
        const double t = Time_s(), mjd = Mjd();
        t0_s_ = t;
        mjd0_ = mjd;
        steps_ = 0;
    }

    double t0_s_ = 0;
    double mjd0_ = 51544.5;
    double step_s_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace vhost
