// CBenchAnswers: the benchmark hosts' answers, the kit's scripted answers
// served straight from a host callback: the kit decodes each request and no
// conversation rule is judged, since the session's lock, rules and observer
// would be measured as the plug-in's. The plan text is the host's own string,
// kept unchanged while the plug-in may read it, and lent where it lies: a
// copy and its bookkeeping cost about 100 ns a step, half again a one-skill
// planning step (about 210 ns), all of it measured as the plug-in's.
#ifndef SKILLPLANNER_BENCH_CBENCHANSWERS_H
#define SKILLPLANNER_BENCH_CBENCHANSWERS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/CPlanTextLender.h"
#include "hostkit/CScriptedAnswers.h"

class CTextInPlace : public CPlanTextLender {
public:
    // text must be the host's, NUL-terminated, kept until taken back.
    const char* Lend(const CDecodedRequest& /*request*/, std::string_view text) override { return text.data(); }
    void TakeBack(const CDecodedRequest& /*request*/) override {}
};

class CBenchAnswers final : public CScriptedAnswers {
public:
    CBenchAnswers() : CScriptedAnswers(m_inPlace) {}

    // Decodes and answers one request; a request the host cannot answer ends
    // the process, since a figure measured on a broken conversation would
    // mean nothing and nothing may unwind through the plug-in's frames.
    void Serve(std::int32_t code, void* wparam, void* lparam);

    // Its m_text, when given, must be the host's NUL-terminated string.
    CAnswerScript& Script() { return m_answerScript; }

    // Characters of the change texts (and log texts, one each) received, so
    // that none goes unread.
    std::uint64_t SubmittedCharacters() const { return m_submitted; }

private:
    // The base keeps only a reference to it until it answers.
    CTextInPlace m_inPlace;
    std::uint64_t m_submitted = 0;
    // None: the rules the answers keep find nothing wrong with this plug-in.
    std::vector<std::string> m_defects;
};

#endif  // SKILLPLANNER_BENCH_CBENCHANSWERS_H
