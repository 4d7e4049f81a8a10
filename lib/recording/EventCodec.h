// The parts of events that both the writer and the reader code the same
// way, beside the requests (RequestCodec.h): a message's end, and foreign
// traffic coded whole, against no reference.
#ifndef SKILLPLANNER_LIB_RECORDING_EVENTCODEC_H
#define SKILLPLANNER_LIB_RECORDING_EVENTCODEC_H

#include "recording/CByteCursor.h"
#include "recording/RecordedSession.h"
#include "recording/RequestCodec.h"

namespace recording {

// kEventEnd's values: reply, the message's breaches, its tally.
void EncodeMessageEnd(const CRecordedMessage& message, CByteSink& sink);
bool DecodeMessageEnd(CByteSource& source, CRecordedMessage& message);

// kEventForeign's values after the tag.
void EncodeForeign(const CRecordedForeign& foreign, CByteSink& sink);
bool DecodeForeign(CByteSource& source, CDecodeBudget& budget, CRecordedForeign& foreign);

// The session record's body.
void EncodeSession(const CRecordingHeader& header, CByteSink& sink);
bool DecodeSession(CByteSource& source, CRecordingHeader& header);

}  // namespace recording

#endif  // SKILLPLANNER_LIB_RECORDING_EVENTCODEC_H
