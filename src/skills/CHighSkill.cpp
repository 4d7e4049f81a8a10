#include "skills/CHighSkill.h"

#include <memory>

#include "containers/OwnedElements.h"

CHighSkill::CHighSkill(const CHighSkill& other) : m_params() {
    // A destructor does not run for a half-built object: free what was
    // copied before a failed allocation here.
    try {
        CopyParams(other);
    } catch (...) {
        ClearParams();
        throw;
    }
}

CHighSkill::~CHighSkill() { ClearParams(); }

void CHighSkill::ClearParams() { DeleteElements(m_params); }

int CHighSkill::GetParamCount() const { return m_params.GetCount(); }

std::string* CHighSkill::GetParam(int index) const { return m_params.GetAt(index); }

void CHighSkill::SetParam(const std::string& value, int index) { *m_params.GetAt(index) = value; }

void CHighSkill::RemoveParam(int index) { RemoveOwned(m_params, index); }

void CHighSkill::AddParam(const std::string& value) { AddOwned(m_params, std::make_unique<std::string>(value)); }

CHighSkill& CHighSkill::CopyParams(const CHighSkill& source) {
    // Clearing first would destroy the very parameters to be copied.
    if (&source == this) return *this;
    ClearParams();
    for (int i = 0; i < source.m_params.GetCount(); ++i) {
        AddOwned(m_params, std::make_unique<std::string>(*source.m_params.GetAt(i)));
    }
    return *this;
}
