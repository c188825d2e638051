// The closing rule of a wave that will not end: after `after` seconds of fight
// the arena's kill borders ("Left", "Right", "Top" among this object's
// children) close in on a small pocket over the main floor, with a message in
// the centre of the screen; once there they keep closing until they meet. It
// sits on the borders of every map, so it lives and dies with the wave's map.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lb {

class ClosingBorders : public Component {
public:
    LB_COMPONENT(ClosingBorders)

    // Content.
    float after = 90;          ///< fight seconds before the borders move
    float closeSeconds = 20;   ///< time to close in on the pocket
    float pocketHalfWidth = 2; ///< the pocket reaches this far either side of its centre
    float pocketHeight = 3.6f; ///< from the floor to the top border's underside
    float finalSpeed = 0.6f;   ///< units per second the sides keep closing once at the pocket
    std::string message = "The arena is closing in!";
    float messageSeconds = 2;

    /// Game seconds this wave has been fought (counted while the fight is undecided).
    float WaveSeconds() const { return waveSeconds_; }
    bool Closing() const { return started_; }

    void Load(const ContentReader& r) override;
    void FixedUpdate() override;

private:
    struct Side {
        GameObject* object = nullptr;
        Vec3 start;  ///< where it stood when the closing began
        float halfThickness = 0;
    };
    float waveSeconds_ = 0;
    bool started_ = false;
    Side left_, right_, top_;
    float pocketZ_ = 0, floorTop_ = 0;
    bool Fighting() const;
    void Begin();
    void Place(float k, float extra);
    void CatchOutsiders();
    static constexpr float kBorderDamage = 1000;  ///< what touching a kill border costs
};

}  // namespace lb
