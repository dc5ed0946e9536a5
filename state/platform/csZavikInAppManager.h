#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csMulticast.h"
#include "engine/Component.h"

class csPopupController;
struct csProduct;

/// The paid packages: `DisPatchPurchase` grants a package's contents by product id (currencies
/// through the wallet, heroes, items and chests as local mails, flags and counters in the player
/// data, the reveal popups) and then fires `OnRefreshOnPurchase`, so open shop and event screens
/// see the new state. It is called after a confirmed purchase and when a mail whose item is a
/// product id is claimed. It also gives the store's price texts and the random hero and item
/// candidate lists. A manager on the kept scene object "ZavikInAppManager".
class csZavikInAppManager : public eng::Component {
public:
    using RefreshOnPurchase = csMulticast<const std::string&>;
    /// The answer of a purchase: true once the package was granted.
    using PurchaseListener = std::function<void(bool granted)>;

    /// Product-id conversion; identity for every product but "vozuvored_inapp_5500" once filled.
    std::map<std::string, std::string> mInAppItemKeyConverter;
    /// Fired with the product id after every grant ("" from PublicRefreshOnPurchase).
    RefreshOnPurchase OnRefreshOnPurchase;
    /// Fired when a store purchase starts, before the store answers.
    csMulticast<> OnStartPurchaseProcess;

    static csZavikInAppManager* GetInstance();
    void CustomInit();
    /// Fills the conversion map once; a second call does nothing.
    void Init_Convert_InAppKey();

    /// Grants the package: counts the purchase, applies its row, counts it again and fires the event.
    /// An id no row names is still counted and announced.
    void DisPatchPurchase(const std::string& productId);
    /// Buys the product at the store; only a purchase the store confirmed (and whose transaction it
    /// lets us consume) is granted. The listener hears whether it was.
    void BuyProduct(const std::string& productId, PurchaseListener listener = {});

    /// The store's localised price text, "Purchase" when the store cannot give one.
    std::string GetInAppItemPrice(const std::string& productId);

    /// TableSoldier rows whose "Class" is one of the grades and "Limited" one of the kinds, in table
    /// order; none for a list matches every value.
    static std::vector<csTableRow> GetRandomHeroList(const std::optional<std::vector<std::string>>& grades,
                                                     const std::optional<std::vector<std::string>>& limited);
    /// Item rows whose "Class" is one of the grades (none: any) and "Event_Type" one of the event
    /// types (none: "Normal" only), in table order.
    static std::vector<csTableRow>
    GetRandomItemList(const std::optional<std::vector<std::string>>& grades,
                      const std::optional<std::vector<std::string>>& eventTypes);

    void PublicRefreshOnPurchase();
    /// The first key that converts to the id, or the id itself.
    std::string GetIphoneItemKey(const std::string& productId) const;
    /// Destroys the manager's object; the quit paths call it just before the app ends.
    static void DestoryInAPP();
    /// Offers the popups' platform links (this release of the store, links through the device
    /// bridge) for the rest of the run; the launch calls it.
    static void ProvidePlatformLinks();
    /// Offers the product grants to rewards that carry a product id (the mail's); the launch calls
    /// it through ProvidePlatformLinks.
    static void ProvideProductGrants();
    /// Shows the platform's busy indicator for at most 10 s.
    void ShowIndicator();
    void HideIndicator();

    // Platform hooks this build has no use for.
    void SetLocalPushIOS(int, const std::string&, const std::string&) {}
    void CheckFireBase(const std::string&) {}
    bool IsInAppItem(const std::string&) const { return false; }
    std::string GetInAppIconFileName(const std::string&) const { return ""; }

    csZavikInAppManager();

    /// True when the product table has the id's row and every reward of it can be given now (the
    /// draws have candidates); logged when not.
    static bool CanGrant(const std::string& productId);

private:
    /// Gives the product's rewards in their order, then its mileage.
    void GrantProduct(const csProduct& product, csPopupController* popups, bool scene, bool battle);
    void GiveRankHero(const std::optional<std::vector<std::string>>& limited, const std::string& grade,
                      csPopupController* popups);
    /// A pack hero: one mail, three when the hero is owned already.
    void GivePackHero(const std::string& heroKey);
    void GiveRotation9000();
};
