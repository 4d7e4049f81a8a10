/*
 * Decodes each request into a local structure, adds any log or change text to a running total,
 * then hands the request to the scripted answers.
 */
#include "bench/CBenchAnswers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void CBenchAnswers::Serve(std::int32_t code, void* wparam, void* lparam) {
    CDecodedRequest request;
    if (!DecodeRequest(code, wparam, lparam, request).m_usable) {
        std::fputs("benchmark host: a request the host cannot answer\n", stderr);
        std::abort();
    }
    // Reads just the first character: a non-empty log adds 1, an empty one 0.
    if (request.m_kind == ERequest::kLog) m_submitted += request.m_log->pszText[0] != '\0';
    if (request.m_kind == ERequest::kSubmitPlan) m_submitted += std::strlen(request.m_submit->pszText);
    Answer(request, m_defects);
}
