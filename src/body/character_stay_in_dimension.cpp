#include "body/character_stay_in_dimension.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"

namespace lb {

LB_REGISTER_COMPONENT(CharacterStayInDimension);

void CharacterStayInDimension::Load(const ContentReader& r) {
    // "type" names the component in a template, so the field is read from "pin".
    if (!r.Has("pin")) return;
    const auto& v = r.At("pin");
    if (v.is_number_integer()) {
        int t = v.get<int>();
        if (t < 0 || t > 2) r.Fail("pin", "expected 0, 1 or 2");
        type = static_cast<Type>(t);
        return;
    }
    std::string s = r.String("pin");
    if (s == "position") type = Type::position;
    else if (s == "rotation") type = Type::rotation;
    else if (s == "positionAndRotation") type = Type::positionAndRotation;
    else r.Fail("pin", "expected \"position\", \"rotation\" or \"positionAndRotation\"");
}

void CharacterStayInDimension::LateUpdate() {
    Transform& t = transform();
    if (type == Type::position || type == Type::positionAndRotation) {
        Vec3 p = t.Position();
        if (p.x != 0) t.SetPosition({0, p.y, p.z});
    }
    if (type == Type::rotation || type == Type::positionAndRotation) {
        Transform* parent = t.Parent();
        Vec3 f = parent ? parent->Forward() : Vec3::Forward();
        t.SetRotation(Quat::LookRotation({0, f.y, f.z}, Vec3::Up()));
    }
}

}  // namespace lb
