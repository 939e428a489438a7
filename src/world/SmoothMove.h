#pragma once
// Movement along a smoothed path at an even pace, kept in step with the
// server.
//
// Call flow, all on the main thread:
//   Init(path, time)      samples the curve once, leaves the mover stopped
//   StartMove / StopMove  switch the motion
//   GlobalUpdate()        one step; the mover's owner calls it once per frame
//                         (the component's own frame callbacks do nothing)
//   Goto(time)            jumps to an elapsed time
//   VerifyPoint(id, t, T) the server says path point `id` is reached t seconds
//                         from now and the whole path takes T seconds: the
//                         pace changes until that point is passed
//
// Sample layout: with s samples per segment, sample 0 is path point 0 and
// segment i owns samples i*s+1 .. (i+1)*s, the last of which is path point
// i+1, so path point k is sample k*s. The position follows the fraction of
// arc length covered, so the speed along the curve is even.
//
// Degenerate input is defined rather than divided by:
// - a path whose samples all coincide has every fraction 0 and stands at
//   its point; a stretch of length zero places the object at its end;
// - a total time of 0 (or less) means the path is covered at once;
// - VerifyPoint with a time of 0 (or less) for a point ahead jumps there and
//   keeps the normal pace; a point already reached sets the pace to 0;
// - a smooth below 1, an empty path, and a VerifyPoint id whose sample lies
//   outside the path are refused with an exception and change nothing.
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace bx {

// What one step reads and writes is the two cache lines after the
// component's own fields. Aligned so that they form one 128-byte pair, which
// the hardware's prefetchers tend to fetch together: a thousand movers step
// from a small working set.
class alignas(128) SmoothMove : public engine::Component {
public:
    // What the step reads every frame comes first, side by side.
    bool start = false;  // moving
private:
    bool _faced = false;  // the turn found the object facing tarForward (see Turn)
public:
    int32_t nowId = 0;                      // first sample of the current stretch
    int32_t VerifyPointId = 0;              // sample the server asked for last
    float moveTime = 0;                     // seconds moved so far
    float totalMoveTime = 0;                // seconds at normal pace
    float timePrecent = 0;                  // fraction that should be covered
    float timeScale = 1;                    // pace multiplier
    engine::Vector3 tarForward;             // the direction turned toward
private:
    engine::Transform* _transform = nullptr;  // the own object's, taken when created
    // Once the object faces tarForward: its transform's version after that
    // step and the target it faced. While no one else has changed the
    // transform and the target stays, the turn is done as long as the
    // frame's blend would not close the gap left by a visible amount.
    uint32_t _facedVersion = 0;
    float _facedGap = 0;  // squared distance of the forward from that target
public:
    std::vector<engine::Vector3> wayPoint;  // the sampled curve
    std::vector<float> realTimeArr;         // fraction of the total length
private:
    engine::Vector3 _facedTarget;
public:
    std::vector<float> lengthArr;  // arc length from sample 0

    // Prepares a path and leaves the mover stopped; the object is not moved.
    // Throws ArgumentException for an empty path and ArgumentOutOfRangeException
    // for a smooth below 1, changing nothing.
    void Init(const std::vector<engine::Vector3>& pathList, float time, int32_t smooth = 11);
    // Stores `smooth`, fills lengthArr and realTimeArr and returns the samples
    // (uniform Catmull-Rom through the points, end points repeated).
    std::vector<engine::Vector3> CalculateCurve(const std::vector<engine::Vector3>& points, int32_t smooth);
    // Places the object at elapsed time `time`, facing along its stretch.
    // Throws InvalidOperationException before any Init.
    void Goto(float time);
    void StartMove() { start = true; }
    void StopMove() { start = false; }
    // One step of motion by the frame's scaled time; nothing while stopped,
    // at the end of the path or once the component is destroyed.
    void GlobalUpdate();
    // Throws IndexOutOfRangeException when path point `pointId` is not on the
    // path, changing nothing.
    void VerifyPoint(int32_t pointId, int32_t time, uint32_t newTotalMoveTime);

    int32_t smooth() const { return _smooth; }

protected:
    void Awake() override;
    void OnDestroy() override { _transform = nullptr; }

private:
    float Fraction(float elapsed) const;
    // The point of stretch nowId at fraction `fraction` of the path.
    engine::Vector3 PointOnStretch(float fraction) const;
    // Blends the forward toward tarForward by `k`, or finds it facing it.
    void Turn(float k);

    int32_t _smooth = 11;
};

// Turns its object each frame to face the way it moved since the frame before.
class AlwaysLookAtNextPosition : public engine::Component {
public:
    // Takes the current position as the last one.
    void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Vector3 _lastPosition;
    engine::Transform* _transform = nullptr;
};

}  // namespace bx
