// Brasswork: the bounding-box tool's shared routines and the box pick it
// shares with box selection.
#pragma once

#include <ProSelection.h>
#include <ProToolkit.h>

#include <vector>

// Makes the host's group folder (option pro_group_dir) hold the group file:
// an empty option is pointed at the "bwudf" folder beside the plug-in file,
// otherwise a missing file is copied there from that folder.
void GroupFileEnsure(const wchar_t* file_name);
// Assembles the model into the assembly and constrains it coordinate system
// to coordinate system; the component's feature id, 0 when a coordinate
// system was missing (the component then stays unconstrained).
int CsysAssemble(ProMdl assembly, ProMdl model);
// ProSolidCsysVisit filter: appends the handle to a std::vector<ProCsys>.
ProError CsysCollectFilter(ProCsys csys, ProAppData data);
// The selection environment of a box pick (options 50 off, 51 and 52 on);
// the caller frees it with ProSelectionEnvFree.
ProError BoxSelectionEnvAlloc(ProSelectionEnv* env);
