/*
 * Runs the mailbox screen: it loads the mails, shows one in the read view and claims them singly
 * or all together. Loads and deletions answer through callbacks, which test their reference to the
 * screen before touching it, while mIsProcessing turns away a new load or claim during a running
 * one. What a server mail brings is noted in csPendingGrants before its deletion, then granted and
 * uploaded once that is confirmed. Both kinds of claim end by reloading the list.
 */
#include "social/csPopup_Mail.h"

#include "core/assets/csBGMManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "social/csPopup_Mail_GetItem.h"
#include "social/csPopup_Mail_List.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPendingGrants.h"

using csRecordJson::Field;

namespace {

/// A claim that gives nothing still ends with the whole upload, through its save point.
void Upload() {
    csSavePoint save;
    save.UploadWhole();
}

} // namespace

csPopup_Mail::csPopup_Mail() {
    bind("CancelMailInfoLoad", [this] { CancelMailInfoLoad(); });
    bind("ButtonActionGetItem", [this] { ButtonActionGetItem(); });
    bind("ButtonAction_GetRewardAll_CashType", [this] { ButtonAction_GetRewardAll_CashType(); });
    bind("ReadPopupClose", [this] { ReadPopupClose(); });
    bind("ButtonAcionDeleteMail", [this] { ButtonAcionDeleteMail(); });
}

void csPopup_Mail::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // The indicator has to be in place before LoadAndRefresh, which switches on the busy state.
    if (popupController) mIndicator = popupController->mIndicator;
    // Empties the rows so that an earlier list is not shown during the load.
    if (auto* list = mScrollView.get()) list->setRowCount(0);
    LoadAndRefresh();
}

void csPopup_Mail::Toast(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2);
}

void csPopup_Mail::SetProcessingState(bool processing) {
    mIsProcessing = processing;
    if (auto* indicator = mIndicator.get()) {
        if (processing)
            indicator->ShowPopup("Loading", 8);
        else
            indicator->SetOff();
    }
}

void csPopup_Mail::LoadAndRefresh() {
    // A load is dropped while the screen is busy, so code that wants a reload must end the busy
    // state first, as RequestFailed does.
    if (mIsProcessing) return;
    SetProcessingState(true);
    // A time-out left from an earlier load would cut this one short.
    cancelInvoke("CancelMailInfoLoad");
    // Armed before the request, so that an answer arriving at once can still cancel it.
    invoke("CancelMailInfoLoad", kLoadTimeout);
    eng::Ref<csPopup_Mail> self(this);
    csMailController::LoadMailData([self](const std::vector<csRecord>& mails) {
        auto* screen = self.get();
        if (!screen) return;
        screen->mMailDataContailner.clear();
        // Each mail gets a shared record of its own, so one still held elsewhere, as by
        // mSelectMail, outlives the clearing of the list.
        for (const auto& mail : mails)
            screen->mMailDataContailner.push_back(std::make_shared<csRecord>(mail));
        screen->RefreshList();
        screen->SetProcessingState(false);
        screen->cancelInvoke("CancelMailInfoLoad");
    });
}

void csPopup_Mail::CancelMailInfoLoad() {
    Toast(LO::String("Text_1_2236"));
    SetProcessingState(false);
    // With the read view open this closes only that view and leaves the list on screen.
    CloseObject();
}

void csPopup_Mail::RefreshList() {
    const int count = static_cast<int>(mMailDataContailner.size());
    if (auto* list = mScrollView.get()) {
        list->setRowCount(count);
        list->refresh();
    }
    if (auto* empty = mEmptyLabel.get()) empty->setActive(count == 0);
    if (auto* label = mListLabel.get()) label->text = std::to_string(count);
}

bool csPopup_Mail::IsReadPopupShown() const {
    const auto* read = mReadPopupObj.get();
    return read && read->activeSelf();
}

void csPopup_Mail::ShowReadPopup(const std::shared_ptr<csRecord>& mail) {
    if (!mail) return;
    // All slots are hidden first, because a read mail and a notice return below without showing
    // rewards and would otherwise keep the last mail's.
    for (const auto& slot : mItemInfoContainer)
        if (auto* shown = slot.get()) shown->setActive(false);
    // This is the mail ButtonActionGetItem will claim.
    mSelectMail = mail;
    if (auto* read = mReadPopupObj.get()) read->setActive(true);
    if (auto* message = mMessageLabel.get())
        message->text = csStringUtill::DecodeEncodedNonAsciiCharacters(Field(*mail, "message"));
    auto* button = mGetButton.get();
    if (button) button->sprite = "Ui_Button_List_Popup_able";
    if (Field(*mail, "readState") == "Y") return;
    if (Field(*mail, "item") == "NOTICE") {
        if (button) button->sprite = "Ui_Button_Popup_01";
        return;
    }
    csPopup_Mail_List::ShowReward(mItemInfoContainer, *mail, true);
}

void csPopup_Mail::ButtonActionGetItem() {
    if (mIsProcessing) return;
    if (!csPopup_Mail_List::CheckNetwork()) {
        Toast(LO::UILabelString("Text_1_388"));
        return;
    }
    // Holding the record here, and later in the grant, keeps it alive when another mail is
    // selected or the list is reloaded.
    const std::shared_ptr<csRecord> mail = mSelectMail;
    if (!mail) return;
    // The check comes before anything is changed or deleted; the branches below sort out what each
    // refusal does to the mail.
    const csMailClaim::Refusal refusal = csMailClaim::CheckClaim(*mail);
    const std::string item = Field(*mail, "item");
    if (refusal == csMailClaim::Refusal::Nothing) {
        // A random item of no grade is not claimed, yet the claim still uploads.
        if (Field(*mail, "readState") == "N" && item == "RandomItem") Upload();
        return;
    }
    // These refusals return before the number is rewritten, so the mail stays as it was.
    if (refusal == csMailClaim::Refusal::OutOfRange || refusal == csMailClaim::Refusal::NoProduct) {
        Debug::LogError("A mail of " + csReward::FromMail(*mail).Describe() +
                        " cannot be granted; it is kept: " + Field(*mail, "mailNo"));
        return;
    }
    // The record itself is changed, so the reads of mailNo below all give the number used for the
    // deletion.
    if (Field(*mail, "mailNo").find("key_") != std::string::npos)
        mail->Set("mailNo", csMailClaim::DeleteNumber(Field(*mail, "mailNo")));
    if (refusal == csMailClaim::Refusal::Broken) {
        // A broken mail can never be granted: it goes, with nothing given and nothing uploaded.
        Debug::LogError("A mail of " + csReward::FromMail(*mail).Describe() +
                        " is broken; it is deleted: " + Field(*mail, "mailNo"));
        DeleteAndRefresh(Field(*mail, "mailNo"));
        return;
    }
    csBGMManager::PlayEffect("Sound_0_03_boxopen_itemget");
    // Any refusal still left keeps its mail: a toast and an upload, but no deletion.
    if (refusal != csMailClaim::Refusal::None) {
        Toast(LO::UILabelString("Text_1_122"));
        Upload();
        return;
    }
    // The grant is passed as a function to run after the deletion, and the reward separately so
    // that it can be noted beforehand.
    DeleteAndRefresh(
        Field(*mail, "mailNo"), [mail] { return csMailClaim::GrantMail(*mail); }, csReward::FromMail(*mail));
}

void csPopup_Mail::DeleteAndRefresh(const std::string& mailNo, std::function<csMailClaim::Granted()> grant,
                                    std::optional<csReward> kept) {
    SetProcessingState(true);
    eng::Ref<csPopup_Mail> self(this);
    // Shared with the callback, since a local mail may be answered before DeleteMail returns and
    // the last test here reads it.
    auto answered = std::make_shared<bool>(false);
    // A server mail's deletion cannot be taken back: until the upload carries the grant, it is kept
    // on the device. Chests need a scene to be filed in and are not kept.
    std::string pending;
    // pending stays empty for a plain deletion, a local mail or a chest.
    if (grant && kept && kept->item != "ItemBox" && !csMailController::IsLocalMail(mailNo))
        pending = csPendingGrants::Keep(*kept);
    csMailController::DeleteMail(mailNo, [self, grant, answered, pending](const std::string& report) {
        *answered = true;
        if (report != csMailController::kDone) {
            // The mail was not deleted, so its noted reward must go too, or the player could have
            // both.
            csPendingGrants::Drop(pending);
            if (auto* screen = self.get()) screen->RequestFailed();
            return;
        }
        // The mail is gone: what it brings is the player's even when the screen has closed.
        csMailClaim::Granted granted;
        if (grant) {
            // The order matters: the save point is opened, the grant runs, the note is marked as
            // applied, and only the upload's callback drops it.
            csSavePoint save;
            granted = grant();
            csPendingGrants::Applied(pending);
            save.UploadWhole([pending] { csPendingGrants::Drop(pending); });
        }
        auto* screen = self.get();
        if (!screen) return;
        screen->ShowGranted(granted);
        // LoadAndRefresh does nothing while the busy state is on, so it has to end first.
        screen->SetProcessingState(false);
        screen->LoadAndRefresh();
    });
    // A local mail that is no longer stored is never answered for.
    if (!*answered && csMailController::IsLocalMail(mailNo)) RequestFailed();
}

void csPopup_Mail::ShowGranted(const csMailClaim::Granted& granted) {
    if (!granted.overlayType.empty())
        if (auto* overlay = mGetPopup.get())
            overlay->ShowGetPopup(granted.overlayType, granted.overlayCount, granted.overlayKey);
    if (granted.toastReceived) Toast(LO::UILabelString("Text_1_155"));
    if (granted.closeRead)
        if (auto* read = mReadPopupObj.get()) read->setActive(false);
}

void csPopup_Mail::RequestFailed() {
    SetProcessingState(false);
    Toast(LO::UILabelString("Mail_NoAnswer"));
    // The reload brings the list back in line with what is really stored.
    LoadAndRefresh();
}

void csPopup_Mail::ButtonAction_GetRewardAll_CashType() {
    if (mIsProcessing) return;
    // The plan is made from copies, and the callback carries it, so the grant does not depend on
    // the list staying as it is.
    std::vector<csRecord> mails;
    for (const auto& mail : mMailDataContailner)
        mails.push_back(*mail);
    const csMailClaim::ClaimAll plan = csMailClaim::PlanClaimAll(mails);
    if (plan.numbers.empty()) {
        Toast(LO::String("Text_1_2159"));
        return;
    }
    // The server's mails go first: the local ones are deleted only once the server's are, so a
    // refusal keeps every mail of the claim.
    std::vector<std::string> server, local;
    for (const auto& number : plan.numbers)
        (csMailController::IsLocalMail(number) ? local : server).push_back(number);
    // What the server's mails bring is kept on the device from before their deletion until the
    // upload that carries it.
    std::vector<std::string> pending;
    {
        std::vector<csRecord> serverMails;
        for (const auto& mail : mMailDataContailner)
            if (!csMailController::IsLocalMail(Field(*mail, "mailNo"))) serverMails.push_back(*mail);
        // Planned again for the server's mails alone. With 300 gold from the server and 200 in
        // local mail, the full plan grants 500 but only 300 is noted.
        const csMailClaim::ClaimAll kept = csMailClaim::PlanClaimAll(serverMails);
        for (const auto& [word, sum] : kept.sums)
            if (sum > 0) pending.push_back(csPendingGrants::Keep(csMailClaim::SumReward(word, sum)));
        for (const auto& hero : kept.heroes)
            pending.push_back(csPendingGrants::Keep({"Hero", hero, "1", "1"}));
    }
    SetProcessingState(true);
    eng::Ref<csPopup_Mail> self(this);
    // Called even when no server mail is in the plan, because the local deletion and the grant run
    // only in its answer.
    csMailController::DeleteMail_List(server, [self, plan, local, pending](const std::string& report) {
        const bool done = report == csMailController::kDone;
        if (done) {
            csMailController::DeleteMail_List(local, {});
            // Grants the whole plan, local mails included. The notes are handed over with it
            // rather than dropped here.
            csMailClaim::GrantClaimAll(plan, pending);
        } else {
            // Nothing was granted and the mails remain, so every note is taken back.
            for (const auto& id : pending)
                csPendingGrants::Drop(id);
        }
        // Tested only after the grant, which does not need the screen to be open.
        auto* screen = self.get();
        if (!screen) return;
        screen->SetProcessingState(false);
        if (!done) screen->Toast(LO::UILabelString("Mail_NoAnswer"));
        screen->LoadAndRefresh();
    });
}

void csPopup_Mail::ReadPopupClose() {
    if (auto* read = mReadPopupObj.get()) read->setActive(false);
    // Redraws from the mails already loaded, without a new request.
    RefreshList();
}

// An open read view is closed first and the mailbox stays; a second call closes the mailbox.
void csPopup_Mail::CloseObject() {
    if (IsReadPopupShown()) {
        ReadPopupClose();
        return;
    }
    csPopupBase::CloseObject();
}

void csPopup_Mail::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}
