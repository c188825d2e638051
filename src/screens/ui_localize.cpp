/*
 * Ties a label's text to a key and its arguments. Setting either one, or enabling the component,
 * writes the translated text through Refresh, and a subscription held while enabled repeats that
 * on each language change. A disabled component hears no changes, so OnEnable must refresh as well
 * as subscribe.
 */
#include "screens/ui_localize.h"

#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/registry.h"
#include "platform/ui/widgets.h"
#include "progress/persisten_data.h"
#include "screens/text_table.h"

namespace lb {

LB_REGISTER_COMPONENT(UILocalize);

void UILocalize::Load(const ContentReader& r) {
    key = r.RequireString("key");
    args = r.Strings("args");
    if (!TextTable::Shared().Has(key)) r.Fail("key", "no text '" + key + "' in content/text/");
}

void UILocalize::Set(const std::string& k, std::vector<std::string> a) {
    key = k;
    args = std::move(a);
    Refresh();
}

void UILocalize::SetArgs(std::vector<std::string> a) {
    args = std::move(a);
    Refresh();
}

void UILocalize::Refresh() {
    if (!label_) label_ = gameObject()->GetComponent<UILabel>();
    if (label_ && !key.empty()) label_->SetText(Tr(scene(), key, args));
}

void UILocalize::OnEnable() {
    PersistenData::OnLanguageChange(scene()).Subscribe(this, [this](int) { Refresh(); });
    Refresh();
}

void UILocalize::OnDisable() { PersistenData::OnLanguageChange(scene()).Unsubscribe(this); }
void UILocalize::OnDestroy() { PersistenData::OnLanguageChange(scene()).Unsubscribe(this); }

// Goes through the component instead of writing the label directly, so the text follows later
// language changes. A null label is ignored.
void SetLocalized(UILabel* label, const std::string& key, std::vector<std::string> args) {
    if (!label) return;
    auto* loc = label->gameObject()->GetComponent<UILocalize>();
    if (!loc) loc = label->gameObject()->AddComponent<UILocalize>();
    loc->Set(key, std::move(args));
}

}  // namespace lb
