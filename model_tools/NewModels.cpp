// New part, sub-assembly and sheet-metal part: a copy of the host's template
// under a name derived from the active model, assembled into the active
// assembly and, when the settings ask for it, fixed by coordinate systems.
#include <ProAsmcomp.h>
#include <ProAsmcompAssemble.h>
#include <ProAsmcompConstr.h>
#include <ProGeomitem.h>
#include <ProMdl.h>
#include <ProMdlCopy.h>
#include <ProMfg.h>
#include <ProSelection.h>
#include <ProSolid.h>
#include <ProSolidCreate.h>
#include <ProTree.h>

#include <cstring>
#include <cwchar>

#include "Brasswork.h"
#include "BwLevel.h"
#include "BwModelTools.h"
#include "BwVisit.h"

namespace {

struct NewModelKind {
    const wchar_t* option;
    ProMdlfileType file_type;
    bool load_before_environment;
    bool assembly_counter;  // "_0n" / "_n" instead of "-n"
    const wchar_t* section;
    const wchar_t* template_failure;
    const wchar_t* template_without_csys;
};

const NewModelKind NewPartKind = {
    L"template_solidpart", PRO_PART, false, false, L"PrtAssembly",
    L"\t零件模板加载失败，请确认template_solidpart选项是否配置正确\t",
    L"\t零件模板无坐标系,无法缺省装配新零件\t"};
const NewModelKind NewAsmKind = {
    L"template_designasm", PRO_ASSEMBLY, true, true, L"AsmAssembly",
    L"\t组件模板加载失败，请确认template_designasm选项是否配置正确\t",
    L"\t组件模板无坐标系,无法缺省装配新零件\t"};
const NewModelKind NewSmtKind = {
    L"template_sheetmetalpart", PRO_PART, false, false, L"SmtAssembly",
    L"\t钣金件模板加载失败，请确认template_sheetmetalpart选项是否配置正确\t",
    L"\t钣金件模板无坐标系,无法缺省装配新零件\t"};

const int NewModelNameMax = 32;

// The first value of the option, whole; FALSE when the option can't be read.
BOOL TemplatePathGet(const wchar_t* option, ProPath path) {
    return ConfigOptionFirst(option, path) == PRO_TK_NO_ERROR;
}

// The assembly that receives the new component: the active assembly, or the
// assembly of an active manufacturing model.
BOOL EnvironmentGet(ProName name, ProAssembly* assembly) {
    ProMdl active = NULL;
    ProMdlType type = PRO_TYPE_INVALID;
    if (ProMdlActiveGet(&active) != PRO_TK_NO_ERROR || !active) return FALSE;
    ProMdlTypeGet(active, &type);
    ProMdlNameGet(active, name);
    if (type == PRO_ASSEMBLY) {
        *assembly = active;
        return TRUE;
    }
    // A manufacturing model whose assembly can't be had has nowhere to put it.
    if (type == PRO_MFG) return ProMfgAssemGet(active, assembly) == PRO_TK_NO_ERROR && *assembly;
    return FALSE;
}

// The first free name after the active model's; FALSE when it would be too long.
BOOL NewNameMake(const NewModelKind& kind, const wchar_t* active_name, CString& new_name) {
    CString base = NewNameBase(active_name);
    for (int n = 1;; ++n) {
        CString candidate = NewModelName(base, kind.assembly_counter, n);
        if (candidate.GetLength() > NewModelNameMax) {
            ProductMessageBox(L"新建模型名称长度不能超过32位");
            return FALSE;
        }
        ProMdl existing = NULL;
        if (ModelRetrieve(candidate, kind.file_type, &existing) != PRO_TK_NO_ERROR) {
            new_name = candidate;
            return TRUE;
        }
    }
}

void NewModelRun(const NewModelKind& kind) {
    ProPath template_path = {0};
    if (!TemplatePathGet(kind.option, template_path)) {
        ProductMessageBox(kind.template_failure);
        return;
    }

    ProName active_name = {0};
    ProAssembly assembly = NULL;
    ProMdl template_model = NULL;
    if (kind.load_before_environment) {
        if (ModelLoad(template_path, kind.file_type, &template_model) != PRO_TK_NO_ERROR) {
            ProductMessageBox(kind.template_failure);
            return;
        }
        if (!EnvironmentGet(active_name, &assembly)) {
            ProductMessageBox(L"\t当前激活元件不是组件/制造,无法进行新建装配操作\t");
            return;
        }
    } else {
        if (!EnvironmentGet(active_name, &assembly)) {
            ProductMessageBox(L"\t当前激活元件不是组件/制造,无法进行新建装配操作\t");
            return;
        }
        if (ModelLoad(template_path, kind.file_type, &template_model) != PRO_TK_NO_ERROR) {
            ProductMessageBox(kind.template_failure);
            return;
        }
    }

    CString new_name;
    if (!NewNameMake(kind, active_name, new_name)) return;

    // A name the host refuses leaves nothing to save or assemble; the user is
    // told, as the command would otherwise end without a trace.
    ProMdl model = NULL;
    if (ModelCopy(template_model, new_name, &model) != PRO_TK_NO_ERROR || !model) {
        MessageText.Format(L"\t无法新建模型 %s\t", (LPCWSTR)new_name);
        ProductMessageBox(MessageText);
        return;
    }
    if (!NewModelSaved(model)) return;

    ProMatrix identity = {{1.0, 0.0, 0.0, 0.0}, {0.0, 1.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}};
    ProAsmcomp component;
    std::memset(&component, 0, sizeof component);
    // Without a component there is nothing to constrain.
    if (ProAsmcompAssemble(assembly, model, identity, &component) != PRO_TK_NO_ERROR) {
        NewModelNotAssembledTell(model);
        return;
    }

    CString setting = SettingValue(ConfigFilePath(L"BwConfig.ini"), kind.section, L"value");
    if (setting.CompareNoCase(L"0") == 0) return;
    if (setting.CompareNoCase(L"1") != 0) return;
    if (CsysConstrain(assembly, model, &component, false, kind.template_without_csys) == CSYS_PLACED)
        ProTreetoolRefresh(assembly);
}

}  // namespace

CString NewNameBase(const wchar_t* model_name) {
    CString base(model_name);
    if (base.GetLength() >= 3 && base.Right(3) == L"_00") base = base.Left(base.GetLength() - 3);
    return base;
}

bool NewModelSaved(ProMdl model) {
    if (ModelSaveOwn(model) == PRO_TK_NO_ERROR) return true;
    // Assembled, it would leave the assembly naming a model without a file.
    MessageText.Format(L"新建模型“%s”无法保存，未装配到组件中", ModelLabel(model).GetString());
    ProMdlErase(model);
    AfxMessageBox(MessageText);
    return false;
}

void NewModelNotAssembledTell(ProMdl model) {
    MessageText.Format(L"新建模型“%s”已保存，但无法装配到组件中", ModelLabel(model).GetString());
    AfxMessageBox(MessageText);
}

CString NewModelName(const CString& base, bool assembly_counter, int n) {
    CString name;
    if (!assembly_counter)
        name.Format(L"%s-%d", (LPCWSTR)base, n);
    else if (n < 10)
        name.Format(L"%s_0%d", (LPCWSTR)base, n);
    else
        name.Format(L"%s_%d", (LPCWSTR)base, n);
    return name;
}

BW_ACTION(NewPartAction) {
    (void)command, (void)value, (void)data;
    NewModelRun(NewPartKind);
    return 0;
}

BW_ACTION(NewAsmAction) {
    (void)command, (void)value, (void)data;
    NewModelRun(NewAsmKind);
    return 0;
}

BW_ACTION(NewSmtAction) {
    (void)command, (void)value, (void)data;
    NewModelRun(NewSmtKind);
    return 0;
}
