// Unknown tokens, malformed forms, bad JSON and oversized fields: an error status, no change, no crash.
#include "tests/server/ServerFixture.h"

#include <random>

namespace gs_test {
namespace {

// Stores a small object for one player, sends a long run of bad requests, most of them with that
// player's valid token, and reads the object back at the end. The first write and the last read
// frame the test: a bad request that altered the data anywhere between them fails the final
// comparison. Requests that need exact bytes go through post_raw, the rest through the fixture's
// helpers.
TEST_F(ServerTest, BadRequestsGetAnErrorAndChangeNothing) {
    const std::string token = login("victim");
    const std::string kept = R"({"Keep":"me"})";
    ASSERT_EQ(set_all(token, kept).status(), "1");

    EXPECT_EQ(get_all("").status(), "99");
    EXPECT_EQ(get_all(std::string(64, 'f')).status(), "99");
    EXPECT_EQ(set_elements("nope", R"({"Keep":"x"})").status(), "99");

    const std::string form = "application/x-www-form-urlencoded";
    // %7B decodes to an opening brace, but ZZ is no pair of hex digits, so the form decoding
    // itself has to fail.
    Answer broken = post_raw("/drovel/userdata/setElements", "elements=%7B%ZZ", form, token);
    EXPECT_EQ(broken.http, 400);
    EXPECT_EQ(broken.status(), "-1");
    EXPECT_EQ(set_elements(token, R"({"Keep":)").status(), "-1");
    EXPECT_EQ(set_elements(token, R"({"Keep":"x",})").status(), "-1");
    EXPECT_EQ(set_elements(token, R"({"Keep":"x"} trailing)").status(), "-1");
    EXPECT_EQ(set_elements(token, std::string(300, '[') + std::string(300, ']')).status(), "-1");
    // The brackets balance and sit inside an object, so this is well-formed JSON, refused for its
    // content and not its syntax.
    EXPECT_EQ(
        set_elements(token, "{\"Deep\":" + std::string(150, '[') + std::string(150, ']') + "}").status(),
        "-1");
    EXPECT_EQ(post("/drovel/userdata/setElements", {}, token).status(), "-1");
    // userdata is escaped once more inside the form, so this cut-off escape survives the form
    // decoding and is met only by the second one.
    EXPECT_EQ(post("/drovel/userdata/setAll", {{"userdata", "%7B%2"}}, token).status(), "-1");

    Answer big = set_elements(token, "{\"Keep\":\"" + std::string(70 * 1024, 'x') + "\"}");
    EXPECT_EQ(big.http, 413);
    EXPECT_EQ(big.status(), "-1");
    Answer big_body = post_raw("/drovel/userdata/setAll", std::string(300 * 1024, 'a'), form, token);
    EXPECT_EQ(big_body.status(), "-1");
    EXPECT_EQ(post("/drovel/user/setNick", {{"nick", std::string(2000, 'n')}}, token).status(), "-1");

    EXPECT_EQ(post("/drovel/mail/readIndividual", {{"mailNoArr", "not json"}}, token).status(), "-1");
    // This array parses, unlike the text above, so the refusal has to come from its elements.
    EXPECT_EQ(post("/drovel/mail/deleteIndividual", {{"mailNoArr", R"(["1","C2"])"}}, token).status(), "-1");
    EXPECT_EQ(
        post("/drovel/rank/userResult", {{"rankGb", "M"}, {"rankFloor", "1e9"}, {"rankTime", "1"}}, token)
            .status(),
        "-1");
    EXPECT_EQ(post("/drovel/auth/login", {{"authType", "X"}, {"authId", "a"}}).status(), "-1");
    Answer unknown = post("/drovel/userdata/nothing", {}, token);
    EXPECT_EQ(unknown.http, 404);
    EXPECT_EQ(unknown.status(), "-1");

    // Random bytes to every kind of request: each gets an answer, and the server stays up.
    std::mt19937 rng(12345);
    const char* paths[] = {"/drovel/userdata/setElements",
                           "/drovel/userdata/setAll",
                           "/drovel/mail/readIndividual",
                           "/drovel/auth/login",
                           "/drovel/user/setNick",
                           "/admin/mail",
                           "/admin/time"};
    for (int i = 0; i < 100; ++i) {
        // Lengths run from 0 to 299, so an empty body can occur too. The fixed seed repeats the
        // same bytes on each run.
        std::string junk(rng() % 300, '\0');
        for (char& c : junk)
            c = static_cast<char>(rng());
        // 7 and 2 share no factor, so each path meets both content types within 14 rounds.
        Answer a = post_raw(paths[i % 7], junk, i % 2 ? form : "multipart/form-data; boundary=x", token);
        EXPECT_GT(a.http, 0) << "no answer to junk " << i;
    }

    EXPECT_EQ(data_text(get_all(token)), kept);
}

} // namespace
} // namespace gs_test
