/*
 * Shows full-screen ad cards and a banner made from the house ads, one card at a time, while the
 * game clock is held at zero. ShowCard starts a card, and BeginFrame then advances it, grants the
 * reward, closes it and runs the callbacks queued by Post. Timing uses unscaled time, since scaled
 * time stands still under a card. LateFrame restores the hold if other code changes the time scale
 * meanwhile.
 */
#include "platform/ads/ad_screen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/house_ads.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"

namespace lb {

namespace {
constexpr const char* kCardTemplate = "ui/house_ad";
constexpr const char* kBannerTemplate = "ui/ad_banner";

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string s, const std::string& key, const std::string& value) {
    if (size_t at = s.find(key); at != std::string::npos) s.replace(at, key.size(), value);
    return s;
}

// Gives null for a missing root, child or component, so a template may leave parts out.
template <class T>
T* At(GameObject* root, const char* path) {
    GameObject* g = root ? root->Find(path) : nullptr;
    return g ? g->GetComponent<T>() : nullptr;
}

// Fills the card's promotion: a sprite (weapon, outfit) or an arena picture.
void ShowPromo(GameObject* ui, const HouseAd& ad) {
    // Item and arena are each switched off when the ad has no image for them, so an ad with
    // neither shows text alone.
    if (GameObject* item = ui->Find("Card/Item")) {
        item->SetActive(!ad.sprite.empty());
        if (auto* s = item->GetComponent<UISprite>()) s->SetSprite(ad.sprite);
    }
    if (GameObject* arena = ui->Find("Card/Arena")) {
        arena->SetActive(!ad.picture.empty());
        if (auto* p = arena->GetComponent<UIPicture>()) p->SetPicture(ad.picture);
    }
    if (auto* l = At<UILabel>(ui, "Card/Title")) l->SetText(ad.title);
    if (auto* l = At<UILabel>(ui, "Card/Text")) l->SetText(ad.text);
}
}  // namespace

AdScreen::AdScreen(Scene& scene, AdViewer viewer) : scene_(scene), viewer_(viewer) {}

AdScreen::~AdScreen() = default;

AdScreen* AdScreen::Of(Scene& scene) { return scene.GetSystem<AdScreen>(); }

double AdScreen::Now() const { return scene_.time.unscaledTime; }

// Never runs `fn` itself, even with no delay: BeginFrame does. A negative delay counts as zero,
// and seq_ keeps the posting order among equal times.
void AdScreen::Post(double delay, std::function<void()> fn) {
    queue_.push_back({Now() + std::max(0.0, delay), seq_++, std::move(fn)});
}

bool AdScreen::ShowCard(Card card) {
    // A second card is refused without calling its callbacks. Holding the clock twice would save 0
    // as the scale to restore, and the game would stay stopped.
    if (card_.has) return false;
    card_ = CardState{};
    card_.has = true;
    card_.format = card.format;
    card_.shownAt = Now();
    card_.onReward = std::move(card.onReward);
    card_.onClose = std::move(card.onClose);
    HoldClock();
    BuildCardUi();
    UpdateCardUi();
    return true;
}

double AdScreen::CardSeconds() const { return card_.has ? Now() - card_.shownAt : 0; }

bool AdScreen::CloseAvailable() const {
    if (!card_.has) return false;
    // A rewarded card can be closed from the start, at the cost of its reward; other formats wait
    // for the delay. The tiny margin absorbs rounding in the time difference.
    return card_.format == AdFormat::Rewarded || CardSeconds() + 1e-9 >= kInterstitialCloseDelay;
}

// Only notes the request. AdvanceCard does the closing, so the card is not destroyed from within
// its own button's click.
void AdScreen::PressClose() {
    if (CloseAvailable()) card_.closeRequested = true;
}

// Gives the card age at which a simulated viewer closes it. For a person on a rewarded card it is
// -1, which any age exceeds, so the caller has to rule out Person first.
double AdScreen::ViewerCloseAt() const {
    if (card_.format != AdFormat::Rewarded) return kInterstitialCloseDelay + kViewerReaction;
    switch (viewer_) {
        case AdViewer::Watch: return kRewardSeconds + kViewerReaction;
        case AdViewer::Skip: return kSkipViewerAt;
        case AdViewer::Close: return kCloseViewerAt;
        case AdViewer::Person: break;
    }
    return -1;
}

void AdScreen::AdvanceCard() {
    if (!card_.has) return;
    const double t = CardSeconds() + 1e-9;
    // The reward is checked before closing, so a close in the frame that reaches kRewardSeconds
    // still earns it, and onReward comes before onClose. `earned` is set first to keep it to one
    // call.
    if (card_.format == AdFormat::Rewarded && !card_.earned && t >= kRewardSeconds) {
        card_.earned = true;
        if (card_.onReward) card_.onReward();
    }
    if (viewer_ != AdViewer::Person && t >= ViewerCloseAt()) PressClose();
    if (card_.closeRequested) CloseCard();
    else UpdateCardUi();
}

void AdScreen::CloseCard() {
    // The state is moved out and the clock released before onClose runs, so that callback can show
    // another card. In the other order the new card would be refused, or its hold on the clock
    // undone.
    CardState done = std::move(card_);
    card_ = CardState{};
    if (GameObject* ui = done.ui.Get()) scene_.Destroy(ui);
    ReleaseClock();
    if (done.onClose) done.onClose(done.earned);
}

void AdScreen::HoldClock() {
    heldScale_ = scene_.time.timeScale;
    scene_.time.timeScale = 0;
    if (InputSystem* in = InputSystem::Of(scene_)) in->SetKeysBlocked(true);
}

void AdScreen::ReleaseClock() {
    scene_.time.timeScale = heldScale_;
    if (InputSystem* in = InputSystem::Of(scene_)) in->SetKeysBlocked(false);
}

void AdScreen::BuildCardUi() {
    // Without the template the card still runs on its timers and callbacks, only with nothing to
    // see.
    if (!Content::Exists(kCardTemplate)) return;
    const HouseAdTexts& texts = HouseAds();
    GameObject* ui = scene_.Instantiate(Content::GetTemplate(kCardTemplate));
    ui->DontDestroyOnLoad();
    card_.ui = ui;
    // Cards and the banner share nextPromo_, so each new one takes the next ad and wraps at the
    // end: with 3 ads, the count 3 picks ad 0. The list must not be empty.
    ShowPromo(ui, texts.ads[nextPromo_++ % texts.ads.size()]);
    card_.countdownGroup = ui->Find("Card/Countdown");
    card_.bar = At<UISprite>(ui, "Card/Countdown/Fill");
    card_.countdown = At<UILabel>(ui, "Card/Countdown/Label");
    card_.closeButton = ui->Find("Card/Close");
    if (auto* button = At<UIButton>(ui, "Card/Close")) button->onClick.Subscribe(this, [this] { PressClose(); });
}

void AdScreen::UpdateCardUi() {
    const bool rewarded = card_.format == AdFormat::Rewarded;
    if (GameObject* g = card_.countdownGroup.Get()) g->SetActive(rewarded);
    if (GameObject* g = card_.closeButton.Get()) g->SetActive(CloseAvailable());
    if (!rewarded) return;
    const double t = CardSeconds();
    if (UISprite* bar = card_.bar.Get()) bar->SetFillAmount(static_cast<float>(std::min(1.0, t / kRewardSeconds)));
    if (UILabel* l = card_.countdown.Get()) {
        const HouseAdTexts& texts = HouseAds();
        // Rounds up, so 2.3 s left reads 3 and 0 appears only at the end. The small subtraction
        // keeps a rest just above a whole number from showing one second more.
        int left = static_cast<int>(std::ceil(std::max(0.0, kRewardSeconds - t) - 1e-6));
        l->SetText(card_.earned ? texts.rewardEarned : Replace(texts.rewardCountdown, "{0}", std::to_string(left)));
    }
}

void AdScreen::ShowBanner(bool visible) {
    bannerVisible_ = visible;
    // The banner is built when first shown and afterwards only switched on and off, so it keeps
    // the same ad.
    if (visible && !banner_ && Content::Exists(kBannerTemplate)) {
        GameObject* b = scene_.Instantiate(Content::GetTemplate(kBannerTemplate));
        b->DontDestroyOnLoad();
        banner_ = b;
        const HouseAdTexts& texts = HouseAds();
        const HouseAd& ad = texts.ads[nextPromo_++ % texts.ads.size()];
        if (auto* l = At<UILabel>(b, "Strip/Title")) l->SetText(ad.title);
        if (auto* l = At<UILabel>(b, "Strip/Text")) l->SetText(ad.text);
        if (GameObject* item = b->Find("Strip/Item")) {
            item->SetActive(!ad.sprite.empty());
            if (auto* s = item->GetComponent<UISprite>()) s->SetSprite(ad.sprite);
        }
    }
    if (GameObject* b = banner_.Get()) b->SetActive(visible);
}

void AdScreen::BeginFrame(Scene&) {
    // The card goes first, so what its callbacks post without delay still runs in this frame.
    AdvanceCard();
    // Only what is due now, in posting order; anything posted meanwhile waits a frame.
    const double now = Now() + 1e-9;
    // Due entries leave the queue before any of them runs, because a callback may Post and change
    // queue_ during the loop.
    std::vector<Pending> due;
    for (auto it = queue_.begin(); it != queue_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = queue_.erase(it);
        } else {
            ++it;
        }
    }
    // Due time comes before posting order: of two entries due in one frame, a 0.1 s delay runs
    // before a 0.2 s one posted at the same time.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (Pending& p : due) p.fn();
}

void AdScreen::LateFrame(Scene&) {
    // Something set the time scale while the card was up (a slow motion ending on real
    // time): keep holding, and give that value back when the card goes.
    if (card_.has && scene_.time.timeScale != 0) {
        // ReleaseClock writes heldScale_ back, so without this the newer value would be lost.
        heldScale_ = scene_.time.timeScale;
        scene_.time.timeScale = 0;
    }
}

}  // namespace lb
