// Brasswork: materials, bend tables, unit systems and fixed constraints.
#pragma once

#include <ProToolkit.h>
#include <ProUI.h>

// Applies the bend table to every distinct sheet-metal part of the
// assembly's components of every level, regenerating each.
void BendTableApplyAll(ProMdl assembly, const wchar_t* name);

// Push-button actions of the dialogs SetUnit (ApplyBt) and BwRemoveCons (OK).
void SetUnitApplyAction(char* dialog, char* component, ProAppData data);
void RemoveConsOkAction(char* dialog, char* component, ProAppData data);
