/*
 * Pins MD5 and SHA-256 digests and the handling of HTTP Digest challenges to fixed values. The
 * answer table runs two stages: ChooseDigestChallenge picks and parses one challenge from the
 * header values, and AnswerDigest turns it, with credentials and request data, into the
 * credentials text for the reply. The choice table stops after the first stage and compares either
 * the parsed fields or a part of the error. The plain tests at the end cover control characters,
 * error texts, nonce counting and client nonces.
 */
#include "DigestAnswer.h"

#include "CaseName.h"
#include "CredentialsPrompt.h"
#include "Md5.h"
#include "Sha256.h"

#include <gtest/gtest.h>

namespace {

struct HashCase
{
    std::string name;
    std::string input;
    std::string md5;
    std::string sha256;
};

class Hashes : public testing::TestWithParam<HashCase>
{};

TEST_P(Hashes, GiveTheKnownDigests)
{
    // Both hashes work on 64-byte blocks and end with a 0x80 byte and an 8-byte length, so one set
    // of inputs probes both. 55 + 1 + 8 is exactly 64, one block; 56 bytes spill into a second.
    // 119 is 64 + 55 and still fits two blocks, 120 needs a third.
    EXPECT_EQ(Md5Hex(GetParam().input), GetParam().md5);
    EXPECT_EQ(Sha256Hex(GetParam().input), GetParam().sha256);
}

// Lengths around the padding's edges: the length field fits in the last block up to 55 bytes.
INSTANTIATE_TEST_SUITE_P(
    Digest, Hashes,
    testing::Values(HashCase{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e",
                             "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                    HashCase{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72",
                             "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                    HashCase{"Bytes55", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65",
                             "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
                    HashCase{"Bytes56", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218",
                             "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
                    HashCase{"Bytes63", std::string(63, 'a'), "b06521f39153d618550606be297466d5",
                             "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
                    HashCase{"Bytes64", std::string(64, 'a'), "014842d480b571495a4a0363793f7367",
                             "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
                    HashCase{"Bytes65", std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435",
                             "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
                    HashCase{"Bytes119", std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613",
                             "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
                    HashCase{"Bytes120", std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537",
                             "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"}),
    CaseName());

// One exchange from challenge to answer. The client nonce and the count are given here instead of
// being generated, since the response hash can depend on them and would otherwise differ from run
// to run.
struct AnswerCase
{
    std::string name;
    std::vector<std::string> challenges;
    Credentials credentials;
    std::string target;
    std::string cnonce;
    // Written in the header as eight hex digits where qop is used, so 10 must come out as
    // 0000000a.
    std::uint32_t nonceCount;
    std::string answer;
};

class Answers : public testing::TestWithParam<AnswerCase>
{};

TEST_P(Answers, AreTheKnownHeader)
{
    const AnswerCase& c = GetParam();
    const DigestChoice choice = ChooseDigestChallenge(c.challenges);
    // Stops the test if nothing was chosen, because the next statement dereferences the challenge.
    ASSERT_TRUE(choice.challenge) << choice.error;
    const DigestAnswer answer =
        AnswerDigest(*choice.challenge, c.credentials, {"GET", c.target, c.cnonce, c.nonceCount});
    EXPECT_EQ(answer.error, "");
    // Compares the whole text, so the order of the parameters, their quoting and the spacing are
    // pinned along with the response hash.
    EXPECT_EQ(answer.credentials, c.answer);
}

// The nonce and the opaque value go into both the challenge and the expected answer, so a row
// built with the two helpers passes only if they come back unchanged.
const std::string k7616Nonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
const std::string k7616Opaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";
const std::string k7616Cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
// The qop list offers two values with a blank after the comma, so the reader has to split and trim
// it to find auth.
std::string Challenge7616(const std::string& algorithm)
{
    return "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" +
           algorithm + ", nonce=\"" + k7616Nonce + "\", opaque=\"" + k7616Opaque + "\"";
}
// Expects count already as eight hex digits and puts it in as it is. The algorithm, nc and qop
// values stand without quotes, the others in quotes.
std::string Answer7616(const std::string& algorithm, const std::string& count,
                       const std::string& response)
{
    return "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
           "uri=\"/dir/index.html\", algorithm=" +
           algorithm + ", nonce=\"" + k7616Nonce + "\", nc=" + count + ", cnonce=\"" + k7616Cnonce +
           "\", qop=auth, response=\"" + response + "\", opaque=\"" + k7616Opaque + "\"";
}
// The password is hashed byte for byte, so its spelling matters: this one has a small "of", while
// the first row below has a capital "Of" and the row without qop has no spaces. Swapping them
// would change the expected responses.
const Credentials k7616User{"Mufasa", "Circle of Life"};

// The first row's challenge names no algorithm, so neither does its answer; the last one has no
// opaque value and gets none back. In the rows without qop the client nonce is the word unused,
// which must not turn up in the header, nor may nc. A nonce sent as a bare token, as in the last
// row, comes back in quotes.
INSTANTIATE_TEST_SUITE_P(
    Digest, Answers,
    testing::Values(
        // The published examples of the Digest scheme.
        AnswerCase{"Rfc2617Md5QopAuth",
                   {"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""},
                   {"Mufasa", "Circle Of Life"},
                   "/dir/index.html",
                   "0a4f113b",
                   1,
                   "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                   "uri=\"/dir/index.html\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                   "nc=00000001, cnonce=\"0a4f113b\", qop=auth, "
                   "response=\"6629fae49393a05397450978507c4ef1\", "
                   "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""},
        AnswerCase{"Rfc7616Md5",
                   {Challenge7616("MD5")},
                   k7616User,
                   "/dir/index.html",
                   k7616Cnonce,
                   1,
                   Answer7616("MD5", "00000001", "8c394555b5408d43c0606ceb935e2548")},
        AnswerCase{"Rfc7616Sha256",
                   {Challenge7616("SHA-256")},
                   k7616User,
                   "/dir/index.html",
                   k7616Cnonce,
                   1,
                   Answer7616("SHA-256", "00000001",
                              "75368d0475354578ce151c3c2d774798bf19d2abefc139c4a97d99a8a4b23957")},
        // Offered both, in either order: SHA-256 is answered.
        AnswerCase{"Rfc7616BothOfferedSha256Chosen",
                   {Challenge7616("MD5"), Challenge7616("SHA-256")},
                   k7616User,
                   "/dir/index.html",
                   k7616Cnonce,
                   1,
                   Answer7616("SHA-256", "00000001",
                              "75368d0475354578ce151c3c2d774798bf19d2abefc139c4a97d99a8a4b23957")},
        AnswerCase{"Md5SessCountingOn",
                   {Challenge7616("MD5-sess")},
                   k7616User,
                   "/dir/index.html",
                   k7616Cnonce,
                   1,
                   Answer7616("MD5-sess", "00000001", "e767e6c7c8055922734c85d32faf436b")},
        AnswerCase{"Sha256SessTenthAnswer",
                   {Challenge7616("SHA-256-sess")},
                   k7616User,
                   "/dir/index.html",
                   k7616Cnonce,
                   10,
                   Answer7616("SHA-256-sess", "0000000a",
                              "74870dd0afb7c32cfab4c66a48653c61b16376165b3aafb9ca5b297faca5487f")},
        // No qop offered: the older form, without nonce count or client nonce.
        AnswerCase{"WithoutQop",
                   {"Digest realm=\"testrealm@host.com\", "
                    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""},
                   {"Mufasa", "CircleOfLife"},
                   "/dir/index.html",
                   "unused",
                   1,
                   "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
                   "uri=\"/dir/index.html\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                   "response=\"1949323746fe6a43ef61f9606e7febea\", "
                   "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""},
        // Quotes and backslashes are escaped in the header and hashed as they are; the target
        // goes in byte for byte, escapes and all.
        AnswerCase{"EscapedUserAndRealmRawTarget",
                   {"Digest realm=\"r\\\"q\", nonce=n"},
                   {"a\"b\\c", "x"},
                   "/cgi-bin/SetIP.cgi?Name=a%20b&IP=192.0.2.1",
                   "unused",
                   1,
                   "Digest username=\"a\\\"b\\\\c\", realm=\"r\\\"q\", "
                   "uri=\"/cgi-bin/SetIP.cgi?Name=a%20b&IP=192.0.2.1\", nonce=\"n\", "
                   "response=\"55711b2510a9c7d4943f20e87fdbdbb7\""}),
    CaseName());

struct ChoiceCase
{
    std::string name;
    std::vector<std::string> challenges;
    // Empty: the challenge below is chosen. Otherwise a part of the error.
    std::string error;
    DigestChallenge chosen{};
};

class Choices : public testing::TestWithParam<ChoiceCase>
{};

TEST_P(Choices, ReadTheChallengeOrSayWhyNot)
{
    const ChoiceCase& c = GetParam();
    const DigestChoice choice = ChooseDigestChallenge(c.challenges);
    // An error row ends here: no challenge may be there, and the message has to contain the given
    // part, which leaves the rest of its wording free.
    if (!c.error.empty()) {
        EXPECT_FALSE(choice.challenge);
        EXPECT_NE(choice.error.find(c.error), std::string::npos) << choice.error;
        return;
    }
    ASSERT_TRUE(choice.challenge) << choice.error;
    EXPECT_EQ(choice.error, "");
    const DigestChallenge& got = *choice.challenge;
    EXPECT_EQ(got.realm, c.chosen.realm);
    EXPECT_EQ(got.nonce, c.chosen.nonce);
    EXPECT_EQ(got.opaque, c.chosen.opaque);
    // The algorithm is kept as the server spelled it, md5-SESS for example, while hash and session
    // hold what was read from it.
    EXPECT_EQ(got.algorithm, c.chosen.algorithm);
    // The rows that expect a challenge name MD5, its session form or no algorithm, and leave hash
    // at its default, so that default must be their hash. SHA-256 is checked through the answer
    // table.
    EXPECT_EQ(got.hash, c.chosen.hash);
    EXPECT_EQ(got.session, c.chosen.session);
    EXPECT_EQ(got.qopAuth, c.chosen.qopAuth);
    EXPECT_EQ(got.stale, c.chosen.stale);
}

DigestChallenge Chosen(std::string realm, std::string nonce)
{
    DigestChallenge chosen;
    chosen.realm = std::move(realm);
    chosen.nonce = std::move(nonce);
    return chosen;
}

// Takes a copy and returns it changed, so it can wrap a call of Chosen. The flag is expected when
// auth is anywhere in the qop list, as in "auth-int, auth"; auth-int alone is an error.
DigestChallenge WithQop(DigestChallenge chosen)
{
    chosen.qopAuth = true;
    return chosen;
}

// Rows up to UnsupportedAlgorithmPassedOver expect a challenge, the later ones an error. Commas
// separate parameters as well as whole challenges, so the reader must tell a new scheme from
// another parameter: after Basic realm="b" the word Digest starts afresh, and the realm is d.
// Inside quotes a comma separates nothing, so "n,1" stays one nonce. No header values, one empty
// value and a lone Basic challenge are all reported as no Digest challenge.
INSTANTIATE_TEST_SUITE_P(
    Digest, Choices,
    testing::Values(
        ChoiceCase{"NamesInAnyCase",
                   {"dIgEsT REALM=\"r\", NONCE=\"n\", QOP=\"AUTH\", Stale=TRUE, "
                    "ALGORITHM=md5-SESS"},
                   "",
                   [] {
                       DigestChallenge chosen = WithQop(Chosen("r", "n"));
                       chosen.algorithm = "md5-SESS";
                       chosen.session = true;
                       chosen.stale = true;
                       return chosen;
                   }()},
        ChoiceCase{"TokenValues",
                   {"Digest realm=r, nonce=abc, qop=auth"},
                   "",
                   WithQop(Chosen("r", "abc"))},
        ChoiceCase{"QuotedEscapesAndCommas",
                   {"Digest realm=\"a \\\"q\\\" \\\\ b\", nonce=\"n,1\", qop=\"auth-int, auth\""},
                   "",
                   WithQop(Chosen("a \"q\" \\ b", "n,1"))},
        ChoiceCase{
            "StaleFalse", {"Digest realm=\"r\", nonce=\"n\", stale=false"}, "", Chosen("r", "n")},
        ChoiceCase{"AfterBasicInOneHeader",
                   {"Basic realm=\"b\", Digest realm=\"d\", nonce=\"n\""},
                   "",
                   Chosen("d", "n")},
        ChoiceCase{"AfterToken68",
                   {"Negotiate abc123==, Digest realm=\"r\", nonce=\"n\""},
                   "",
                   Chosen("r", "n")},
        ChoiceCase{"SpacesAroundEqualsAndNoCommas",
                   {"  Digest realm = \"r\"  nonce=\"n\"\t,opaque = o ,\r\n"},
                   "",
                   [] {
                       DigestChallenge chosen = Chosen("r", "n");
                       chosen.opaque = "o";
                       return chosen;
                   }()},
        ChoiceCase{"OtherSchemesParametersIgnored",
                   {"Bearer realm=\"x\", error=\"invalid_token\"", "Digest nonce=\"n\""},
                   "",
                   Chosen("", "n")},
        ChoiceCase{"UnsupportedAlgorithmPassedOver",
                   {"Digest realm=\"r\", nonce=\"1\", algorithm=SHA-512-256",
                    "Digest realm=\"r\", nonce=\"2\", algorithm=MD5"},
                   "",
                   [] {
                       // Both challenges have the same realm; the nonce 2 shows that the second
                       // was chosen and the SHA-512-256 one skipped without an error.
                       DigestChallenge chosen = Chosen("r", "2");
                       chosen.algorithm = "MD5";
                       return chosen;
                   }()},
        ChoiceCase{
            "AuthIntOnly", {"Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\""}, "only auth-int"},
        ChoiceCase{"NoNonce", {"Digest realm=\"r\", qop=auth"}, "no nonce"},
        ChoiceCase{"EmptyNonce", {"Digest realm=\"r\", nonce=\"\""}, "no nonce"},
        ChoiceCase{"UnsupportedAlgorithmOnly",
                   {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-512-256"},
                   "SHA-512-256 is not supported"},
        ChoiceCase{"SessWithoutQop",
                   {"Digest realm=\"r\", nonce=\"n\", algorithm=MD5-sess"},
                   "without qop"},
        ChoiceCase{"UnendedQuote", {"Digest nonce=\"n\", realm=\"never ends"}, "does not end"},
        ChoiceCase{"BackslashAtTheEnd", {"Digest nonce=\"n\\"}, "does not end"},
        ChoiceCase{
            "ParameterBeforeScheme", {"realm=\"r\", Digest nonce=\"n\""}, "before any scheme"},
        ChoiceCase{"ParameterTwice", {"Digest nonce=\"a\", NONCE=\"b\""}, "sent twice"},
        ChoiceCase{"ParameterWithoutValue", {"Digest nonce=, realm=r"}, "has no value"},
        ChoiceCase{"CharacterOutOfPlace", {"Digest nonce=\"n\", @x"}, "unexpected character"},
        ChoiceCase{"BasicOnly", {"Basic realm=\"r\""}, "no Digest challenge"},
        ChoiceCase{"NoValues", {}, "no Digest challenge"},
        ChoiceCase{"EmptyValue", {""}, "no Digest challenge"}),
    CaseName());

TEST(DigestAnswer, RefusesControlCharactersThatWouldBreakTheHeaderLine)
{
    DigestChallenge challenge = Chosen("r", "n");
    const DigestRequest request{"GET", "/", "0a4f113b", 1};
    // A carriage return and line feed in the user name would end the header line, and what follows
    // would be read as a header of its own.
    EXPECT_NE(AnswerDigest(challenge, {"admin\r\nX-Injected: 1", "p"}, request).error, "");
    EXPECT_EQ(AnswerDigest(challenge, {"admin\r\nX-Injected: 1", "p"}, request).credentials, "");

    // The header value holds a backslash and then a line feed. Reading takes the escaped character
    // into the realm, so the choice succeeds and the refusal has to come from AnswerDigest, which
    // writes the realm back.
    const DigestChoice quoted = ChooseDigestChallenge({"Digest realm=\"a\\\nb\", nonce=n"});
    ASSERT_TRUE(quoted.challenge);
    EXPECT_NE(AnswerDigest(*quoted.challenge, {"admin", "p"}, request).error, "");

    // A password is only hashed, never written: any byte goes.
    EXPECT_EQ(AnswerDigest(challenge, {"admin", "p\r\n\x01"}, request).error, "");
}

TEST(DigestAnswer, ErrorsNeverHoldTheCredentials)
{
    // The line feed in the user name forces the error. The name and the password both contain the
    // word secret, so one search covers the two.
    const DigestAnswer answer =
        AnswerDigest(Chosen("r", "n"), {"secret-user\n", "secret-password"}, {"GET", "/", "c", 1});
    EXPECT_EQ(answer.error.find("secret"), std::string::npos) << answer.error;
}

// The count belongs to the nonce, not to the counter as a whole: a reaches 2, b starts at 1, and a
// goes on with 3.
TEST(DigestAnswer, NonceCountGoesOnForEachRecentNonce)
{
    DigestNonceCounter counter;
    EXPECT_EQ(counter.Next("a"), 1u);
    EXPECT_EQ(counter.Next("a"), 2u);
    EXPECT_EQ(counter.Next("b"), 1u);
    EXPECT_EQ(counter.Next("a"), 3u);
    // The oldest nonce is forgotten once 32 others have come after it.
    for (int i = 0; i < 31; ++i) {
        // Each name is new and so starts at 1. With a and b these 31 make 33 nonces, one more than
        // are kept.
        EXPECT_EQ(counter.Next("n" + std::to_string(i)), 1u);
    }
    // a was used again after b, so b is the one with 32 others after it: a and n0 to n30. Age
    // therefore runs from the last use; by first use a would have been dropped.
    EXPECT_EQ(counter.Next("a"), 4u);
    EXPECT_EQ(counter.Next("b"), 1u);
}

TEST(DigestAnswer, ClientNoncesAreFreshHexadecimal)
{
    const std::string first = NewDigestCnonce();
    const std::string second = NewDigestCnonce();
    ASSERT_EQ(first.size(), 32u);
    // npos means that no character lies outside the set, so capital hex digits would fail as well.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(first, second);
}

} // namespace
