#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"

/// Grants packages by tag: a package product id, or a coupon tag that first draws random heroes
/// the player can still receive (within the roster's copy cap) and then grants the matching
/// package. Hero numbers are drawn from lists built from the hero table.
///
/// A tag alone grants nothing: it must come with a purchase the store confirmed (the info
/// "TransactionId" of a transaction of that product not yet consumed) or be the tag of a coupon
/// result handed over through AcceptCouponResult. Any other sender's tag is refused.
class csInAppItemController : public csEventReceiver {
public:
    /// The hero number being drawn, at least two digits.
    std::string mHeroKey;
    /// The last draw found a hero the player can still receive.
    bool mRandomHeroState = false;
    std::vector<int> mRandomSList;        // grade "S"
    std::vector<int> mRandomSSList;       // grade "SS", "Limited" "N"
    std::vector<int> mRandomSSListCoupon; // grade "SS", "Limited" "L" or "LR"
    /// Heroes of a six-pack coupon drawn so far, 0 to 3.
    int mHeroRandomGetCount = 0;

    static inline const std::string kTransactionId = "TransactionId";

    /// Takes tags by name too ("Listener"), as the scenes' senders and the device side send them.
    csInAppItemController();
    void start() override;
    /// Runs the tag's grant once it is confirmed; see the class comment.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// Buys the product at the store and, once the store confirmed it, grants it by its tag.
    void BuyAndGrant(const std::string& productId);
    /// The coupon claim hands over the tag of a coupon the server accepted; it grants once.
    static void AcceptCouponResult(const std::string& tag);

    /// Draws from the numbers starting at the index: true when the hero there (or, skipping
    /// capped ones, another drawn at random) can still be received; the three-copy flag leaves room
    /// for three copies. The drawn number is left in mHeroKey.
    bool HeroKeySettig(const std::vector<int>& numbers, int index, bool threeCopies);
    /// Gives the hero of the number: several mails for an owned hero while a pack gives three
    /// copies, the gems at position 0; pack kind "", "3" or "6", position 0 to 3.
    void HeroGetSetting(const std::string& heroNumber, const std::string& grade, const std::string& gems,
                        const std::string& packKind, int position);
    /// One hero mail, the weekly-quest report and a whole upload.
    void HeroGet(const std::string& grade, const std::string& heroKey);
    void GemGet(const std::string& gems);
    /// The item mail of a three-pack ("RandomHeroGet_Item").
    void RandomItemGet();

    /// At least two digits: 5 -> "05".
    static std::string TwoDigits(int number);

private:
    void MakeLists();
    bool TakeGrant(const std::string& tag, const csInfoMap* info);
    void RunTag(const std::string& tag);
    /// Draws from the list at a random start; false (and the grade's toast) when nobody fits.
    bool DrawCoupon(const std::vector<int>& numbers, bool threeCopies, const std::string& grade);
    void Toast(const std::string& grade);
};
