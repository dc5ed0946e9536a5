/*
 * Runs three popups: the season ranking, the choice of leader hero and background colour, and the
 * language choice. The ranking asks the server for the player's own rank, the season and the list,
 * keeps the answers by kind, and draws from what it holds when a tab is opened again. The leader
 * popup sends a choice first and stores it only once the server has answered, then redraws itself
 * and the town. Ranking and leader popups share the csLeaderProfile rules for default hero,
 * colours and order. The Build functions at the end create the widgets, and Register must run
 * before the popups can be opened from their templates.
 */
#include "scenes/csRankScreens.h"

#include <algorithm>
#include <cmath>

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csRichText.h"
#include "core/text/csSimpleStringConverter.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "scenes/csHouseController.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using csSecureText::SetValue;
using csSecureText::Value;
using Raradivav::JSON::JSONObject;
using Raradivav::JSON::StringMap;
using Tables = csTableInfoManager;
using Http = csZavikHttpManager;

// Stands in wherever a leader is needed but none is stored, or the hero table does not have the
// one received.
const std::string kDefaultLeader = "Hero_30";

// A hero or field the soldier table lacks reads as empty text, so callers need no check of their
// own.
std::string HeroCell(const std::string& hero, const char* field) {
    return Tables::GetInstance()->GetTableData(Tables::TABLEKEY_TableSoldier, hero, field).value_or("");
}

/// A field as text: strings as they are, anything else printed.
std::string FieldText(const JSONObject& node, std::string_view name) {
    // The server may send a value as a string or as a number; both come out as plain text, so a
    // status of 1 compares equal to "1" either way. A missing field gives empty text.
    const JSONObject* field = node.GetField(name);
    if (!field) return "";
    return field->IsString() ? field->Text() : field->ToString();
}

// Replaces each {i} with the argument of that index, wherever it occurs: "{0}/{1}" with 3 and 7
// gives "3/7". Marks without an argument stay in the text.
std::string Format(std::string format, const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so an argument that holds its own mark
        // cannot keep the loop running for ever.
        for (auto at = format.find(mark); at != std::string::npos;
             at = format.find(mark, at + arguments[i].size()))
            format.replace(at, mark.size(), arguments[i]);
    }
    return format;
}

// Pads to at least two digits and never cuts: 7 gives "07", 125 gives "125". Callers clamp
// negative values first.
std::string TwoDigits(std::int64_t n) {
    const std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

// Does nothing when the label is unset or gone, so screens with only some of the labels can share
// the drawing code.
void Write(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* l = label.get()) l->text = text;
}

// Portrait and background are separate: the sprite comes from the hero's User_Icon cell, the tint
// from the colour code, with an unknown code drawn as the first colour.
void DrawPortrait(const eng::Ref<eng::Image>& portrait, const eng::Ref<eng::Image>& background,
                  const std::string& hero, const std::string& code) {
    if (auto* image = portrait.get()) image->sprite = HeroCell(hero, "User_Icon");
    if (auto* image = background.get()) image->color = csLeaderProfile::ColorOf(code);
}

/// A nickname as stored or sent by the server, ready for a rich-text label.
std::string ShownNick(const std::string& stored) {
    // Decoding comes before escaping. The other way round, characters that appear only after
    // decoding could still be read as rich-text markup.
    const std::string nick = csStringUtill::DecodeEncodedNonAsciiCharacters(stored);
    return nick.empty() ? "-" : csRichText::Escape(nick);
}

std::string FloorText(const std::string& floor, const std::string& time) {
    return Format(LO::String("Text_1_1850"), {floor, time});
}

} // namespace

// ---- Profile rules ----

const std::vector<std::string>& csLeaderProfile::Codes() {
    // The position in this list is the colour's index: the leader popup's buttons, its check marks
    // and IndexOf all count by it. The first entry is also the fallback, so a change of order
    // changes the default colour.
    static const std::vector<std::string> codes = {"CECABC", "FFBC0E", "3CB3FF", "c4dc73",
                                                   "c81c91", "5c050c", "1e1b1a"};
    return codes;
}

// The comparison is exact, including upper and lower case, so a code must be spelled as in the
// list. Empty and unknown codes give 0.
int csLeaderProfile::IndexOf(const std::string& code) {
    const auto& codes = Codes();
    const auto at = std::find(codes.begin(), codes.end(), code);
    return at == codes.end() ? 0 : int(at - codes.begin());
}

// Reads three pairs of hex digits as red, green and blue. "FFBC0E" is 255, 188 and 14, so about
// 1.0, 0.74 and 0.05, with full alpha. Going through IndexOf means stoi only ever sees a code from
// the list, never raw server text.
eng::Color csLeaderProfile::ColorOf(const std::string& code) {
    const std::string& chosen = Codes()[IndexOf(code)];
    const auto byte = [&](std::size_t at) {
        return static_cast<float>(std::stoi(chosen.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    return {byte(0), byte(2), byte(4), 1};
}

std::string csLeaderProfile::Leader() {
    const std::string stored = Value("LeaderCharacter");
    return stored.empty() ? kDefaultLeader : stored;
}

// Used for heroes named by the server: a key the soldier table does not know would have no icon,
// so the default hero is drawn in its place.
std::string csLeaderProfile::KnownHeroOr30(const std::string& key) {
    if (!key.empty() && Tables::GetInstance()->GetTableData(Tables::TABLEKEY_TableSoldier, key)) return key;
    return kDefaultLeader;
}

// Minutes are not carried into hours: 125 seconds give "02 : 05" and 3700 give "61 : 40". Negative
// times count as zero.
std::string csLeaderProfile::FloorTime(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    return TwoDigits(seconds / 60) + " : " + TwoDigits(seconds % 60);
}

// Returns days, hours and minutes in the order of the text's {0}, {1} and {2}. For 93784 seconds
// that is 1 day with 7384 left, so "1", "02" and "03"; leftover seconds are dropped. Only the days
// are left unpadded.
std::vector<std::string> csLeaderProfile::RemainingParts(std::int64_t t) {
    if (t < 0) t = 0;
    const std::int64_t days = t >= 86400 ? t / 86400 : 0;
    const std::int64_t r = t % 86400;
    return {std::to_string(days), TwoDigits(r / 3600), TwoDigits(r % 3600 / 60)};
}

// Orders by grade from high to low, then by level from low to high, then by key in descending text
// order. The keys compare as text, so with equal grade and level "Hero_9" comes before "Hero_30".
std::vector<std::string> csLeaderProfile::SortHeroes(std::vector<std::string> keys) {
    auto* roster = csPlayerInfoManager::GetInstance();
    const auto grade = [](const std::string& key) {
        return csPlayerInfoManager::GetClassNumber(HeroCell(key, "Class"));
    };
    const auto level = [roster](const std::string& key) {
        // A level that cannot be read as a number counts as 0, so such a hero comes first within
        // its grade.
        return csNumberText::ParseInt64(roster->GetHeroInfo(key, "Level")).value_or(0);
    };
    std::stable_sort(keys.begin(), keys.end(), [&](const std::string& a, const std::string& b) {
        if (grade(a) != grade(b)) return grade(a) > grade(b);
        if (level(a) != level(b)) return level(a) < level(b);
        return a > b;
    });
    return keys;
}

// ---- Ranking ----

void csRankPopupController_Item::SetItem(const StringMap& row) {
    // An empty row is how DrawList clears a place nobody holds: dashes, the default hero and the
    // first colour overwrite whatever an earlier list left there.
    if (row.empty()) {
        Write(mNickLabel, "-");
        Write(mExpLabel, "");
        Write(mFloorLabel, FloorText("-", "-"));
        DrawPortrait(mPortrait, mBackground, kDefaultLeader, "CECABC");
        return;
    }
    // Absent fields read as empty text. A row without RANK_TIME therefore shows "00 : 00", and one
    // without a leader shows the default hero.
    const auto field = [&row](const char* name) {
        const std::string* text = row.Find(name);
        return text ? *text : std::string();
    };
    Write(mNickLabel, ShownNick(field("NICK")));
    Write(mExpLabel, csRichText::Escape(field("EXP")));
    Write(mFloorLabel,
          FloorText(field("RANK_FLOOR"),
                    csLeaderProfile::FloorTime(csNumberText::ParseInt64(field("RANK_TIME")).value_or(0))));
    DrawPortrait(mPortrait, mBackground, csLeaderProfile::KnownHeroOr30(field("LeaderCharacter")),
                 field("LeaderCharacterBg"));
}

// The buttons made in BuildRank find their handlers by these names, so a name must be changed in
// both places.
csRankPopupController::csRankPopupController() {
    bind("ButtonActionDevilTap", [this] { ButtonActionDevilTap(); });
    bind("ButtonActionHeavenTap", [this] { ButtonActionHeavenTap(); });
    bind("ButtonActionPvpTap", [this] { ButtonActionPvpTap(); });
    bind("ButtonActionInfo", [this] { ButtonActionInfo(); });
    bind("ButtonActionSelectLeader", [this] { ButtonActionSelectLeader(); });
}

void csRankPopupController::ShowPopup(csPopupController* popups, const csRankArgs& args) {
    csPopupBase::ShowPopup(popups);
    ShowRankPopup(args.tag);
}

// Both refreshes set mRankingType before they send anything. The answers arrive later and compare
// their own kind with it to decide whether they may draw.
void csRankPopupController::ShowRankPopup(const std::string& kind) {
    RefreshTap(kind);
    MyRankRefresh(kind);
    AllRankRefresh(kind);
}

// A second tap on the open tab is dropped here, before any label is redrawn.
void csRankPopupController::SwitchTo(const std::string& kind) {
    if (kind == mRankingType) return;
    ShowRankPopup(kind);
}

void csRankPopupController::RefreshTap(const std::string& kind) {
    if (kind != "M" && kind != "C") return;
    if (auto* mark = mDevilTabMark.get()) mark->setActive(kind == "M");
    if (auto* mark = mHeavenTabMark.get()) mark->setActive(kind == "C");
}

void csRankPopupController::MyRankRefresh(const std::string& kind) {
    // Set ahead of the early return for "P", so an answer still on its way for another kind is
    // kept but not drawn.
    mRankingType = kind;
    if (kind == "P") return;
    if (auto held = mMyRanks.find(kind); held != mMyRanks.end()) {
        DrawMyRank(held->second);
        return;
    }
    // One question a kind while the screen is open, even while its answer is on the way.
    if (!mMyRankAsked.insert(kind).second) return;
    // The screen may be closed before the answer comes, so the callback holds a Ref and checks it
    // instead of using this.
    eng::Ref<csRankPopupController> self(this);
    Http::GetInstance()->GetMyRankInfo(
        [self, kind](JSONObject& reply, Http::ResponseStatus) {
            auto* screen = self.get();
            if (!screen) return;
            // The reply is copied because the held answer has to outlive the callback. It is kept
            // even when another tab is open by now, and is then drawn when the player returns to
            // its tab.
            auto& held = screen->mMyRanks[kind] = reply.Copy();
            if (screen->mRankingType == kind) screen->DrawMyRank(held);
        },
        kind);
}

void csRankPopupController::AllRankRefresh(const std::string& kind) {
    mRankingType = kind;
    eng::Ref<csRankPopupController> self(this);
    // The season is the same for all kinds, so it is asked for once and shared. mSeasonAsked stops
    // a second request while the first is under way, for example when tabs are switched quickly.
    if (!mSeason.empty()) {
        DrawSeason();
    } else if (!mSeasonAsked) {
        mSeasonAsked = true;
        Http::GetInstance()->GetRankInfo([self](JSONObject& reply, Http::ResponseStatus) {
            auto* screen = self.get();
            if (!screen) return;
            screen->mSeasonAsked = false; // a failure asks again at the next tab
            const JSONObject* data = reply.GetField("data");
            // Returning here leaves mSeason empty, and that emptiness is what lets the next tab
            // ask again.
            if (FieldText(reply, "status") != "1" || !data || !data->IsObject()) return;
            for (int i = 0; i < data->Count(); ++i)
                screen->mSeason.Set(data->KeyText(i), FieldText(*data, data->KeyText(i)));
            screen->DrawSeason();
        });
    }
    if (auto held = mLists.find(kind); held != mLists.end()) {
        DrawList(held->second);
        return;
    }
    // insert reports false when the kind was already asked for, so going back and forth between
    // tabs sends one list request for each kind.
    if (!mListAsked.insert(kind).second) return;
    Http::GetInstance()->GetTotalRankInfo(
        [self, kind](JSONObject& reply, Http::ResponseStatus) {
            auto* screen = self.get();
            if (!screen) return;
            const JSONObject* data = reply.GetField("data");
            // The answer is stored under the kind it was asked for, not the kind now open; only
            // the drawing depends on the open tab.
            auto& held = screen->mLists[kind] = data ? data->Copy() : JSONObject();
            if (screen->mRankingType == kind) screen->DrawList(held);
        },
        kind);
}

// Status "1" with data shows the full rank. Status "2" shows the nickname but dashes for floor and
// rank, and any other status shows dashes throughout. The portrait comes from the stored profile,
// not from the reply.
void csRankPopupController::DrawMyRank(const JSONObject& reply) {
    const std::string status = FieldText(reply, "status");
    Write(mNickLabel, status == "1" || status == "2" ? ShownNick(Value("UserNickName")) : "-");
    const JSONObject* data = reply.GetField("data");
    if (status == "1" && data) {
        if (auto* label = mFloorLabel.get()) label->gameObject()->setActive(true);
        const auto time = csNumberText::ParseInt64(FieldText(*data, "RANK_TIME")).value_or(0);
        Write(mFloorLabel, FloorText(FieldText(*data, "RANK_FLOOR"), csLeaderProfile::FloorTime(time)));
        const float percent = csNumberText::ParseFloat(FieldText(*data, "PERSENTAGE")).value_or(0.0f);
        // The share is rounded up to a whole percent, so 3.2 shows as 4 and a tiny share above
        // zero shows as 1.
        Write(mRankLabel,
              Format(LO::String("Text_1_1849"),
                     {FieldText(*data, "RANK"), std::to_string(std::int64_t(std::ceil(percent)))}));
    } else {
        Write(mFloorLabel, FloorText("-", "-"));
        Write(mRankLabel, Format(LO::String("Text_1_1849"), {"-", "-"}));
    }
    DrawPortrait(mPortrait, mBackground, csLeaderProfile::Leader(), Value("LeaderCharacterBg"));
}

// A missing remaining time counts as 0 and shows "0", "00" and "00". The time is worked out once
// per drawing, from the value the server sent, and does not count down.
void csRankPopupController::DrawSeason() {
    const auto field = [this](const char* name) {
        const std::string* text = mSeason.Find(name);
        return text ? *text : std::string();
    };
    Write(mDateLabel, field("RANK_START") + "~" + field("RANK_END"));
    const auto left = csNumberText::ParseInt64(field("NEXT_RANK_REMAINING_TIME")).value_or(0);
    Write(mTimeLabel, Format(LO::String("Text_1_2189"), csLeaderProfile::RemainingParts(left)));
}

void csRankPopupController::DrawList(const JSONObject& data) {
    if (!data.IsArray()) return;
    int i = 0;
    for (; i < data.Count(); ++i) {
        const JSONObject* row = data[i];
        // Rows beyond the built places are skipped, as are entries that are not objects. The index
        // still advances, so later rows keep their own places.
        if (!row || !row->IsObject() || i >= int(mItems.size())) continue;
        StringMap map;
        for (int f = 0; f < row->Count(); ++f)
            map.Set(row->KeyText(f), FieldText(*row, row->KeyText(f)));
        // The leader and its colour come nested under RESOURCE. They are lifted to the top level,
        // replacing fields of the same name, because SetItem reads one flat map.
        if (const JSONObject* resource = row->GetField("RESOURCE")) {
            map.Set("LeaderCharacter", FieldText(*resource, "LeaderCharacter"));
            map.Set("LeaderCharacterBg", FieldText(*resource, "LeaderCharacterBg"));
        }
        if (auto* item = mItems[i].get()) item->SetItem(map);
    }
    // i carries on from the first loop. With 3 rows received, the places from index 3 onward are
    // reset to dashes.
    for (; i < int(mItems.size()); ++i)
        if (auto* item = mItems[i].get()) item->SetItem({});
}

// Opens the table on the kind of the current tab. Tabs tapped inside the panel change only the
// panel, not the ranking behind it.
void csRankPopupController::ButtonActionInfo() {
    auto* panel = mRewardPanel.get();
    if (!panel) return;
    panel->gameObject()->setActive(true);
    panel->ShowRewardInfo(mRankingType);
}

void csRankPopupController::ButtonActionSelectLeader() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Leader_Select();
}

void csRankPopupController::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    // Escape closes one layer at a time: an open reward panel takes the first press, and the popup
    // itself closes on the next.
    if (auto* panel = mRewardPanel.get(); panel && panel->gameObject()->activeSelf()) {
        panel->ButtonActionClose();
        return;
    }
    CloseObject();
}

// Draws again from the held answers without a new request. DrawMyRank reads the stored profile, so
// a leader changed meanwhile shows up here. Before the first ShowRankPopup there is no kind and
// nothing to draw.
void csRankPopupController::CustomOnEnable() {
    if (mRankingType.empty()) return;
    if (auto held = mMyRanks.find(mRankingType); held != mMyRanks.end()) DrawMyRank(held->second);
    if (auto held = mLists.find(mRankingType); held != mLists.end()) DrawList(held->second);
}

// ---- Leader ----

csPopupSelectLeader_Item::csPopupSelectLeader_Item() {
    bind("ButtonActionSelectHero", [this] { ButtonActionSelectHero(); });
}

// An empty key hides the cell; Draw uses this to fill up the last row. For a real hero, mScreen
// and the image refs must be set beforehand, since the portrait and the select mark are written
// through them.
void csPopupSelectLeader_Item::SetHero(const std::string& key) {
    mHeroKey = key;
    gameObject()->setActive(!key.empty());
    if (key.empty()) return;
    DrawPortrait(mPortrait, mBackground, key, Value("LeaderCharacterBg"));
    auto* screen = mScreen.get();
    if (auto* mark = mSelectMark.get()) mark->setActive(screen && screen->mLeader == key);
}

void csPopupSelectLeader_Item::ButtonActionSelectHero() {
    if (auto* screen = mScreen.get()) screen->SelectHero(mHeroKey);
}

csPopupSelectLeader::csPopupSelectLeader() {
    // The button passes its colour index as text. Text that is not a number becomes -1, which lies
    // outside the palette.
    bindText("ButtonActionSelectBgColor", [this](const std::string& index) {
        ButtonActionSelectBgColor(csNumberText::ParseInt32Or(index, -1));
    });
}

void csPopupSelectLeader::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    Draw();
}

// Rebuilds the whole popup from the stored profile, both on opening and after each accepted
// change. mLeader has to be set before the cells are made, because SetHero compares against it to
// place the select mark.
void csPopupSelectLeader::Draw() {
    const std::string code = Value("LeaderCharacterBg");
    const int checked = csLeaderProfile::IndexOf(code);
    for (int i = 0; i < int(mColorChecks.size()); ++i)
        if (auto* check = mColorChecks[i].get()) check->setActive(i == checked);
    mLeader = csLeaderProfile::Leader();
    DrawPortrait(mPortrait, mBackground, mLeader, code);
    mHeroKeys = csLeaderProfile::SortHeroes(csPlayerInfoManager::GetInstance()->GetHeroInfo().Keys());

    auto* list = mList.get();
    if (!list) return;
    // The old rows are destroyed and the list emptied before new ones are made, so a redraw does
    // not add a second set of cells.
    for (auto& row : mRows)
        if (auto* object = row.get()) engine().destroy(object);
    mRows.clear();
    const int n = int(mHeroKeys.size());
    // Rounds up to full rows: exactly kPerRow heroes need one row, one hero more needs two. With
    // no heroes a single row of hidden cells is still made.
    const int rows = n == 0 ? 1 : (n - 1) / kPerRow + 1;
    for (int r = 0; r < rows; ++r) {
        auto* row = engine().createObject("Row_" + std::to_string(r), list);
        mRows.emplace_back(row);
        for (int c = 0; c < kPerRow; ++c) {
            auto* cell = engine().createObject("Cell_" + std::to_string(c), row);
            auto* item = cell->addComponent<csPopupSelectLeader_Item>();
            item->mScreen = this;
            cell->addComponent<eng::Button>()->addBinding(item, "ButtonActionSelectHero");
            item->mBackground = cell->addComponent<eng::Image>();
            item->mPortrait = csTemplateParts::Image(engine(), cell, "Portrait");
            item->mSelectMark = csTemplateParts::Hidden(engine(), cell, "Select");
            const int at = r * kPerRow + c;
            item->SetHero(at < n ? mHeroKeys[at] : "");
        }
    }
}

// The request carries both background and leader even though just one of them changed; key and
// value name the one to store afterwards.
void csPopupSelectLeader::SendProfile(const std::string& background, const std::string& leader,
                                      const std::string& key, const std::string& value) {
    JSONObject info(JSONObject::Type::OBJECT);
    info.AddField("LeaderCharacterBg", background);
    info.AddField("LeaderCharacter", leader);
    eng::Ref<csPopupSelectLeader> self(this);
    Http::GetInstance()->SetUserInfo(
        [self, key, value](JSONObject&, Http::ResponseStatus status) {
            // Only an answered request is the profile others see.
            if (status != Http::ResponseStatus_Success) return;
            SetValue(key, value);
            // The value is stored even if the popup has been closed meanwhile, so only the redraw
            // depends on self. It follows SetValue because Draw reads the stored profile, and the
            // town's image is refreshed after it for the same reason.
            if (auto* screen = self.get()) screen->Draw();
            if (auto* town = csHouseController::GetInstance()) town->RefreshLeaderCharacterImage();
        },
        info);
}

void csPopupSelectLeader::SelectHero(const std::string& key) {
    // Compares with the raw stored value, not with Leader(). While nothing is stored, the default
    // hero can still be picked and sent.
    if (key.empty() || key == Value("LeaderCharacter")) return;
    const std::string code = Value("LeaderCharacterBg");
    SendProfile(code.empty() ? "CECABC" : code, key, "LeaderCharacter", key);
}

// An index outside the palette gives an empty code. Nothing is sent when the code equals the
// stored one, and the leader sent along is the default hero if none is stored.
void csPopupSelectLeader::ButtonActionSelectBgColor(int index) {
    const auto& codes = csLeaderProfile::Codes();
    const std::string code = index >= 0 && index < int(codes.size()) ? codes[index] : "";
    if (code == Value("LeaderCharacterBg")) return;
    SendProfile(code, csLeaderProfile::Leader(), "LeaderCharacterBg", code);
}

void csPopupSelectLeader::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// ---- Language ----

namespace {
// Ties a button's handler name to its language code. The position in the table serves as the
// language's index in Codes, the check list and the handlers, and ShowPopup uses fixed numbers for
// it, so entries cannot be reordered on their own.
struct LanguageButton {
    const char* method;
    const char* code;
};
const LanguageButton kLanguageButtons[] = {
    {"ButtonActionKr", "ko"}, {"ButtonActionEn", "en"}, {"ButtonActionTw", "tw"},
    {"ButtonActionJp", "jp"}, {"ButtonActionCh", "ch"}, {"ButtonActionFr", "fr"},
    {"ButtonActionRu", "ru"}, {"ButtonActionEs", "es"}, {"ButtonActionDe", "de"}};
} // namespace

const std::vector<std::string>& csPopup_Language::Codes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (const auto& button : kLanguageButtons)
            out.push_back(button.code);
        return out;
    }();
    return codes;
}

csPopup_Language::csPopup_Language() {
    // i is captured by value, so each handler keeps its own index; a reference would point to a
    // loop variable that no longer exists.
    for (int i = 0; i < int(std::size(kLanguageButtons)); ++i)
        bind(kLanguageButtons[i].method, [this, i] { ButtonActionLanguage(i); });
    bind("ButtonActionOk", [this] { ButtonActionOk(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_Language::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    const std::string code = csStringUtill::GetLanguage();
    // The numbers are positions in kLanguageButtons: 0 is ko, 1 en, 2 tw and 3 jp. An empty code
    // is treated as ko.
    int index = 1;
    if (code.empty() || code == "ko")
        index = 0;
    else if (code == "tw")
        index = 2;
    else if (code == "jp")
        index = 3;
    SelectButton(index);
}

// Marks one entry as chosen and covers the others. It changes only the display and mSelectIndex;
// storing the language is left to ButtonActionLanguage.
void csPopup_Language::SelectButton(int index) {
    for (int i = 0; i < int(mCheckList.size()); ++i) {
        auto* entry = mCheckList[i].get();
        if (!entry) continue;
        if (auto* image = entry->getComponent<eng::Image>())
            image->sprite = i == index ? "Ui_Button_List_Popup_able" : "Ui_Button_List_Popup_Unable";
        if (auto* cover = entry->find("Closed_Cover")) cover->setActive(i != index);
    }
    mSelectIndex = index;
}

void csPopup_Language::ButtonActionLanguage(int index) {
    // The code is stored at the tap, but texts already on screen change only when Ok runs
    // RefreshLanguage.
    SetValue("CURRENT_PLAYER_LANGUAGE", Codes()[index]);
    SelectButton(index);
}

void csPopup_Language::RefreshLanguage() {
    // LO is initialised again before the walk, so that the converters refresh after it and not
    // before.
    LO::GetInstance()->CustomInit();
    auto& engine = eng::Engine::current();
    for (const char* top :
         {"Canvas_IngameUI", "Canvas_UI", "Canvas_Popup", "Canvas_Tutorial", "Canvas_System"}) {
        auto* root = engine.find(top);
        if (!root) continue;
        // Walks each canvas with its own stack instead of recursion. Only objects with both a
        // label and a converter are refreshed, and a canvas that is not in the scene is skipped.
        std::vector<eng::SceneObject*> stack{root};
        while (!stack.empty()) {
            auto* object = stack.back();
            stack.pop_back();
            if (object->getComponent<eng::Label>())
                if (auto* converter = object->getComponent<csSimpleStringConverter>())
                    converter->RefreshState();
            for (auto* child : object->children())
                stack.push_back(child);
        }
    }
}

void csPopup_Language::ButtonActionOk() {
    RefreshLanguage();
    CloseObject();
}

void csPopup_Language::ButtonActionClose() {
    CloseObject();
}

void csPopup_Language::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

// ---- Templates ----

namespace {

using namespace csTemplateParts;
using eng::Engine;
using eng::SceneObject;

// Size and position in one call; without a size the object gets 220 by 50, which suits the plain
// buttons.
void Box(SceneObject* object, eng::Vec2 at, eng::Vec2 size = {220, 50}) {
    auto* rect = object->addComponent<eng::UiRect>();
    rect->sizeDelta = size;
    rect->anchoredPosition = at;
}

SceneObject* BuildRank(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csRankPopupController::kTemplateName);
    // The popup component is added before the buttons because each button needs it as the target
    // of its action.
    auto* popup = root->addComponent<csRankPopupController>();
    const char* tabs[][3] = {{"Tab_Devil", "ButtonActionDevilTap", "Text_1_362"},
                             {"Tab_Heaven", "ButtonActionHeavenTap", "Text_1_373"},
                             {"Tab_Pvp", "ButtonActionPvpTap", "Rank_Pvp"}};
    for (int i = 0; i < 3; ++i) {
        auto* tab = Button(e, root, tabs[i][0], popup, tabs[i][1])->gameObject();
        // The tabs stand 230 apart, at x -500, -270 and -40.
        Box(tab, {-500.0f + 230.0f * i, 310});
        KeyLabel(e, tab, "Label", tabs[i][2]);
        if (i == 0) popup->mDevilTabMark = Hidden(e, tab, "Mark");
        if (i == 1) popup->mHeavenTabMark = Hidden(e, tab, "Mark");
    }
    const auto label = [&](const char* name, eng::Vec2 at, eng::Vec2 size = {420, 40}) {
        auto* made = Label(e, root, name);
        Box(made->gameObject(), at, size);
        return made;
    };
    popup->mDateLabel = label("Date", {300, 310});
    popup->mTimeLabel = label("Time", {300, 260});
    auto* mine = e.createObject("MyRank", root);
    Box(mine, {-300, 200}, {600, 80});
    popup->mBackground = mine->addComponent<eng::Image>();
    popup->mPortrait = Image(e, mine, "Portrait");
    popup->mNickLabel = Label(e, mine, "Nick");
    popup->mFloorLabel = Label(e, mine, "Floor");
    popup->mRankLabel = Label(e, mine, "Rank");
    auto* list = e.createObject("List", root);
    for (int i = 0; i < csRankPopupController::kRows; ++i) {
        auto* row = e.createObject("Row_" + std::to_string(i), list);
        // Rows go down in steps of 40 from y 130, so row 3 sits at 10. The order of mItems is the
        // order of places that DrawList fills.
        Box(row, {-300, 130.0f - 40.0f * i}, {600, 36});
        auto* item = row->addComponent<csRankPopupController_Item>();
        item->mBackground = row->addComponent<eng::Image>();
        item->mPortrait = Image(e, row, "Portrait");
        item->mNickLabel = Label(e, row, "Nick");
        item->mExpLabel = Label(e, row, "Exp");
        item->mFloorLabel = Label(e, row, "Floor");
        popup->mItems.emplace_back(item);
    }
    auto* leader = Button(e, root, "Button_Leader", popup, "ButtonActionSelectLeader")->gameObject();
    Box(leader, {400, 100});
    KeyLabel(e, leader, "Label", "Rank_Leader");
    auto* info = Button(e, root, "Button_Info", popup, "ButtonActionInfo")->gameObject();
    Box(info, {400, 40});
    KeyLabel(e, info, "Label", "Rank_Reward");
    // Close names the same action as escape, so with the reward panel open the first press hides
    // just that panel.
    Box(Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), {400, -280});
    // Last, so the table draws over the list it explains.
    popup->mRewardPanel = csRankRewardInfoPopup::Build(e, root);
    return root;
}

SceneObject* BuildLeader(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopupSelectLeader::kTemplateName);
    auto* popup = root->addComponent<csPopupSelectLeader>();
    auto* current = e.createObject("Leader", root);
    Box(current, {-450, 250}, {120, 120});
    popup->mBackground = current->addComponent<eng::Image>();
    popup->mPortrait = Image(e, current, "Portrait");
    const auto& codes = csLeaderProfile::Codes();
    for (int i = 0; i < int(codes.size()); ++i) {
        // The index travels as the button's text argument and comes back through bindText. Buttons
        // and check marks are made in the order of Codes, which lets Draw tick the right one by
        // index.
        auto* color = Button(e, root, "Color_" + std::to_string(i), popup, "ButtonActionSelectBgColor",
                             std::to_string(i))
                          ->gameObject();
        Box(color, {-250.0f + 90.0f * i, 250}, {80, 80});
        color->addComponent<eng::Image>()->color = csLeaderProfile::ColorOf(codes[i]);
        popup->mColorChecks.emplace_back(Hidden(e, color, "Check"));
    }
    auto* list = e.createObject("List", root);
    csTemplateParts::Place(list, {0.5f, 0.5f}, {900, 400}, {900, 100}, {0, -110});
    // The list stays empty here; Draw fills it with rows once the popup is shown and the player's
    // heroes can be read.
    popup->mList = list;
    Box(Button(e, root, "Button_Close", popup, "ButtonActionEscape")->gameObject(), {450, -300});
    return root;
}

SceneObject* BuildLanguage(Engine& e, SceneObject* parent) {
    auto* root = FillRoot(e, parent, csPopup_Language::kTemplateName);
    auto* popup = root->addComponent<csPopup_Language>();
    KeyLabel(e, root, "Title", "Language_Title");
    const auto& codes = csPopup_Language::Codes();
    for (int i = 0; i < int(codes.size()); ++i) {
        auto* entry =
            Button(e, root, "Language_" + codes[i], popup, kLanguageButtons[i].method)->gameObject();
        // Five entries to a row. Entry 7 is column 2 of the second row, at x 0 and y 60.
        Box(entry, {-400.0f + 200.0f * (i % 5), 150.0f - 90.0f * (i / 5)}, {180, 70});
        entry->addComponent<eng::Image>("Ui_Button_List_Popup_Unable");
        Label(e, entry, "Label", codes[i]);
        Hidden(e, entry, "Closed_Cover");
        // The entries are pushed in table order, since SelectButton matches them by index.
        popup->mCheckList.emplace_back(entry);
    }
    auto* ok = Button(e, root, "Button_Ok", popup, "ButtonActionOk")->gameObject();
    Box(ok, {-120, -200});
    KeyLabel(e, ok, "Label", "Text_1_60");
    Box(Button(e, root, "Button_Close", popup, "ButtonActionClose")->gameObject(), {120, -200});
    return root;
}

} // namespace

// Each template path is made from the same kTemplateName that names the root object, so the two
// agree.
void csRankScreens::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(csRankPopupController::kTemplateName), BuildRank);
    engine.registerTemplate(csPopupController::TemplatePath(csPopupSelectLeader::kTemplateName), BuildLeader);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Language::kTemplateName), BuildLanguage);
}
