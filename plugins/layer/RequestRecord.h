// One request as a recording holds it: the plug-in's side (what it wrote into
// its records before asking) and the host's side (what the host wrote back).
// The layer writes both; planhost --replay writes the plug-in's side of the
// request it sees the same way and compares the two texts.
#ifndef SKILLPLANNER_PLUGINS_LAYER_REQUESTRECORD_H
#define SKILLPLANNER_PLUGINS_LAYER_REQUESTRECORD_H

#include <cstdint>
#include <string>
#include <vector>

#include "CConversation.h"
#include "CDecodedRequest.h"
#include "CJsonLineWriter.h"

// The counts the plug-in presents in the second call of a list exchange,
// read before the host answers: the room it made in its arrays. Zero for
// every other request.
struct CPresentedCounts {
    std::int32_t m_first = 0;
    std::int32_t m_second = 0;
};

CPresentedCounts PresentedCounts(const CDecodedRequest& request, bool usable);

// The check on the plug-in's side that the kit's conversation rules leave to
// the host: a change text must read as commands (whether they fit the host's
// plan only the host can tell).
void CheckChangeText(const CDecodedRequest& request, std::vector<std::string>& defects);

// The plug-in's side of one request, judged as the recording holds it:
// decoded, admitted by the conversation rules, a change text read.
struct CJudgedRequest {
    const char* m_name = nullptr;  // null for a code outside the table
    bool m_admitted = false;       // the rules took it: Answered is due after the host
    bool m_readable = false;       // its records could be read
    CPresentedCounts m_presented;
    std::vector<std::string> m_defects;
};

CJudgedRequest JudgePluginSide(CConversation& rules, std::int32_t code, void* wparam, void* lparam,
                               CDecodedRequest& request);

// Doubles are written by their bits, texts in the lossless form.
//
// {"code":C, the members the plug-in wrote, "breaches":[...] when any}. An
// unusable request carries its code and breaches only.
void AppendPluginSide(CJsonLineWriter& out, const CDecodedRequest& request, bool usable,
                      const CPresentedCounts& presented, const std::vector<std::string>& breaches);

// A well-formed player request as the recording compares it with the one at
// the same place in the cycle before: the plug-in's key, read before the host
// answered, and the host's answer, every value by its bits.
struct CPlayerImage {
    std::int32_t m_list = 0;
    std::int32_t m_id = 0;
    std::int32_t m_tags[2] = {0, 0};
    std::uint64_t m_bits[7] = {};  // the scalar, then vec1's and vec2's x, y, z
};

// The host's answer into image; the vectors must not be null.
void ReadPlayerAnswer(const PlayerDataArgs& data, CPlayerImage& image);
// The request whole, {"in":{...},"out":[...]}, and its two sides: the same
// texts that AppendPluginSide and AppendHostSide write for it.
void AppendPlayerRequest(CJsonLineWriter& out, const CPlayerImage& image);
void AppendPlayerKey(CJsonLineWriter& out, std::int32_t list, std::int32_t id);
void AppendPlayerAnswer(CJsonLineWriter& out, const CPlayerImage& image);

// {the answers}, read back from the plug-in's records after the host's
// callback returned; only for a usable request. Arrays are read no further
// than the room presented. A player's answer is [scalar, vec1, vec2].
void AppendHostSide(CJsonLineWriter& out, const CDecodedRequest& request, const CPresentedCounts& presented);
// What AppendHostSide writes from, appended to key as bytes: two answers
// with the same bytes are written as the same text.
void AppendHostSideKey(std::string& key, const CDecodedRequest& request, const CPresentedCounts& presented);

#endif  // SKILLPLANNER_PLUGINS_LAYER_REQUESTRECORD_H
