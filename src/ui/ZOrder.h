#pragma once
// Canvas sorting orders of the UI layers (higher is drawn on top).
namespace bx {

struct ZOrder {
    static constexpr int Dialog = 100;
    static constexpr int Loading = 400;
    static constexpr int Alert = 500;  // the order an alert takes when it wakes
    static constexpr int Message = 1000;
};

}  // namespace bx
