// Wheel.hh
#ifndef WHEEL_HH
#define WHEEL_HH

/// A wheel that turns.
class Wheel {
public:
    /// Turns it by the given angle.
    void turn(int degrees);
    int angle() const;

private:
    int turned = 0;
};

#endif
