// Brasswork: materials, bend tables, unit systems and fixed constraints.
#pragma once

#include <ProToolkit.h>
#include <ProUI.h>

#include <afx.h>

// What a batch run did: how many models it tried, and the names of those
// that refused, each once.
struct BatchTally {
    int tried = 0;
    CStringArray missed;
};

// Applies the bend table to every distinct sheet-metal part of the
// assembly's components of every level, regenerating each. False after the
// collection's plain box (nothing applied).
bool BendTableApplyAll(ProMdl assembly, const wchar_t* name, BatchTally& tally);

// Push-button actions of the dialogs SetUnit (ApplyBt) and BwRemoveCons (OK).
void SetUnitApplyAction(char* dialog, char* component, ProAppData data);
void RemoveConsOkAction(char* dialog, char* component, ProAppData data);
