// Brasswork: the bounding-box tool's shared routines.
#pragma once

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
