// angles.h - pi, written once for the modules and their tests (every angle
// the interface passes is in radians).
#ifndef ANGLES_H
#define ANGLES_H

constexpr double kPi = 3.14159265358979323846;

#endif  // ANGLES_H
