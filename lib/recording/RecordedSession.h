// What a recording holds, as the layer's writer takes it and the reader gives
// it back: a session's header, then its messages, each with the requests the
// plug-in made during it, the host's answers and the messages the host sent
// from inside an answer. Every value as its bits, every text as its bytes, so
// that writing and reading back gives the same values, signalling NaNs and
// bytes that are not UTF-8 included.
//
// The on-disk form is defined by RecordingFormat.h and docs/recording.md; this
// header is the one model the writer, the reader, the layer and
// planhost --replay share.
#ifndef SKILLPLANNER_LIB_RECORDING_RECORDEDSESSION_H
#define SKILLPLANNER_LIB_RECORDING_RECORDEDSESSION_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The session's first record.
struct CRecordingHeader {
    std::string m_plugin;   // the real plug-in's path, as the layer loaded it
    std::int64_t m_pid = 0;
    std::string m_time;     // UTC time of IPC_CREATE, "2025-01-31T23:59:59Z"
};

// A Vector3D the host wrote into: x, y, z by their bits, and the tag.
struct CRecordedVector {
    bool m_null = false;  // the plug-in handed over a null pointer
    std::uint64_t m_bits[3] = {0, 0, 0};
    std::int32_t m_tag = 0;
};

// The plug-in's side of one request: what it wrote into its records before
// asking, and what the conversation rules found wrong with it. Only the
// members of its kind are set.
struct CRecordedPluginSide {
    std::int32_t m_code = 0;
    bool m_readable = false;  // its records could be read; else only code and breaches
    std::uint8_t m_flag = 0;  // IPC_GET_ACTION_PLAN's acquire, IPC_GET_PLAYER's list
    std::int32_t m_id = 0;    // IPC_GET_PLAYER
    std::int32_t m_kind = 0;  // IPC_LOG
    std::string m_text;       // IPC_LOG, IPC_SUBMIT_PLAN: the bytes before the NUL
    // IPC_GET_PLAYER_IDS, IPC_GET_FLAGS: the first call (arrays null); in the
    // second, the room presented (the counts as the plug-in left them).
    bool m_countsOnly = false;
    std::int32_t m_presented[2] = {0, 0};
    std::vector<std::string> m_breaches;
};

// The host's answers, read back from the plug-in's records after its callback
// returned. Absent for a request whose records cannot be read.
struct CRecordedHostSide {
    bool m_present = false;
    // IPC_GET_ACTION_PLAN with acquire 1: the text, or a null address.
    bool m_textNull = false;
    std::string m_text;
    std::int32_t m_state = 0;              // IPC_GET_STATE
    std::int32_t m_counts[2] = {0, 0};     // ids: both lists; flags: [0]
    std::vector<std::int32_t> m_ids[2];    // ids: both lists; flags: [0]
    std::uint64_t m_scalar = 0;            // IPC_GET_PLAYER, by its bits
    CRecordedVector m_vectors[2];          // IPC_GET_PLAYER
    std::vector<CRecordedVector> m_flagVectors[2];  // IPC_GET_FLAGS: vec1s, vec2s
};

struct CRecordedMessage;

struct CRecordedRequest {
    CRecordedPluginSide m_in;
    std::vector<CRecordedMessage> m_nested;  // sent by the host from inside its answer
    CRecordedHostSide m_out;
    // False for the request in flight at the end of a recording cut short:
    // the host had not answered it (m_out is then absent).
    bool m_answered = true;
};

struct CRecordedMessage {
    std::int32_t m_code = 0;
    // IPC_CREATE, IPC_SET_CALLBACK: 0 no record, 1 a record with a null
    // member, 2 a full record; -1 for a message whose records are ignored.
    int m_args = -1;
    std::vector<CRecordedRequest> m_requests;
    // What the plug-in left when it returned.
    bool m_hasReply = false;  // IPC_CREATE with a full record
    std::int32_t m_reply = 0;
    std::vector<std::string> m_breaches;  // the message's own (an exception, an exchange left open)
    // Every breach seen during the message, with the running count of its kind.
    std::vector<std::pair<std::string, long long>> m_tally;
    // False for the message in flight at the end of a recording cut short: it
    // holds the requests the host had answered, and never returned.
    bool m_returned = true;
};

// Traffic the protocol has no place for: a request from a thread other than
// the one running the message, or made while no message runs, or a host
// message sent from a second thread while another runs. Kept in arrival
// order with its thread; a replay reports it as not replayable.
struct CRecordedForeign {
    std::uint64_t m_thread = 0;  // the layer's number for the thread, 1 the session's first
    bool m_isMessage = false;
    CRecordedMessage m_message;  // when m_isMessage
    CRecordedRequest m_request;  // otherwise
};

#endif  // SKILLPLANNER_LIB_RECORDING_RECORDEDSESSION_H
