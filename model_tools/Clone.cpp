// Clone of a preselected component's model under a new name: assembled into
// the active assembly for interactive placement, or put in place of the
// selected component through the host's replace dialog.
#include <ProMdl.h>
#include <ProMdlCopy.h>
#include <ProMfg.h>
#include <ProModelitem.h>
#include <ProSelection.h>

#include <cwchar>

#include "BwModelTools.h"
#include "Brasswork.h"
#include "BwLevel.h"

namespace {

// The part counter is "-n"; the sub-assembly counter "_0n" below ten, "_n"
// from ten on.
CString CounterName(const CString& base, ProMdlType type, int n) {
    return NewModelName(base, type == PRO_ASSEMBLY, n);
}

// First candidate of the counter that the host does not find.
CString FreeCounterName(const CString& base, ProMdlType type, bool by_component) {
    for (int n = 1;; ++n) {
        CString candidate = by_component ? NewModelName(base, false, n) : CounterName(base, type, n);
        if (ModelLookup(candidate.GetString(), type) != PRO_TK_NO_ERROR) return candidate;
    }
}

// Copies the source under a generated name and saves the copy. A refused
// copy ends the command: there is no model to go on with.
bool GeneratedCopy(ProMdl source, const CString& name, ProMdl* copy) {
    *copy = NULL;
    if (ModelCopy(source, name.GetString(), copy) != PRO_TK_NO_ERROR || !*copy) {
        MessageText.Format(L"\t无法复制模型为 %s\t", name.GetString());
        ProductMessageBox(MessageText);
        return false;
    }
    return NewModelSaved(*copy);
}

// Checks the selection and the environment, then copies the selected model
// by the naming mode of the settings. False ends the command (its box, if
// any, has been shown).
bool CloneCopyMake(ProAssembly* assembly, ProMdl* copy) {
    ProSelection* selections = NULL;
    if (ProSelbufferSelectionsGet(&selections) != PRO_TK_NO_ERROR) {
        ProductMessageBox(L"\t请先选择需要克隆的元件\t");
        return false;
    }
    int count = 0;
    ProArraySizeGet(selections, &count);
    if (count != 1) {
        ProSelectionarrayFree(selections);
        ProductMessageBox(L"\t当前模式只能选择1个元件\t");
        return false;
    }
    ProModelitem item;
    ProError status = ProSelectionModelitemGet(selections[0], &item);
    ProSelectionarrayFree(selections);
    if (status != PRO_TK_NO_ERROR || (item.type != PRO_ASSEMBLY && item.type != PRO_PART)) {
        ProductMessageBox(L"\t当前模式只能选择零件或组件\t");
        return false;
    }

    ProMdl active = NULL;
    ProMdlType active_type = PRO_TYPE_INVALID;
    if (ProMdlActiveGet(&active) == PRO_TK_NO_ERROR) ProMdlTypeGet(active, &active_type);
    *assembly = NULL;
    if (active_type == PRO_ASSEMBLY)
        *assembly = active;
    else if (active_type == PRO_MFG && ProMfgAssemGet(active, assembly) != PRO_TK_NO_ERROR)
        *assembly = NULL;
    if (!*assembly) {
        ProductMessageBox(L"\t当前被激活的模型不是组件/制造,无法克隆装配\t");
        return false;
    }

    ProMdl source = NULL;
    if (ProModelitemMdlGet(&item, &source) != PRO_TK_NO_ERROR) return false;
    ProMdlType source_type = PRO_TYPE_INVALID;
    ProMdlTypeGet(source, &source_type);

    CString mode = SettingValue(ConfigFilePath(L"BwConfig.ini"), L"CompCopyAutoNum", L"value");
    if (mode.CompareNoCase(L"byComp") == 0) {
        ProName base = {0};
        ProMdlNameGet(source, base);
        return GeneratedCopy(source, FreeCounterName(base, source_type, true), copy);
    }
    if (mode.CompareNoCase(L"byAsm") == 0) {
        ProName assembly_name = {0};
        ProMdlNameGet(*assembly, assembly_name);
        return GeneratedCopy(source, FreeCounterName(NewNameBase(assembly_name), source_type, false), copy);
    }
    if (mode.CompareNoCase(L"byUser") == 0) {
        ProName source_name = {0};
        ProMdlNameGet(source, source_name);
        // Room for the 32 characters read and their terminator.
        wchar_t new_name[PRO_LINE_SIZE];
        for (;;) {
            ProMessageDisplay(BW_MSG_FILE, "USER Enter a new name:|||%0w", source_name);
            if (!PromptNameRead(new_name)) return false;
            *copy = NULL;
            if (ModelCopy(source, new_name, copy) == PRO_TK_NO_ERROR && *copy) break;
            ProductMessageBox(L"\t名称已存在或输入非法，请重新输入\t");
        }
        return NewModelSaved(*copy);
    }
    // Without a naming mode nothing is copied; the user learns where to set it.
    ProductMessageBox(L"\t未设置复制元件命名方式，请在设置中选择\t");
    return false;
}

}  // namespace

BW_ACTION(CloneCompAction) {
    (void)command, (void)value, (void)data;
    ProAssembly assembly = NULL;
    ProMdl copy = NULL;
    if (!CloneCopyMake(&assembly, &copy)) return 0;
    ProMatrix identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ProAsmcomp component = {};
    // Saved but placed nowhere: the user is told, and there is nothing to
    // constrain.
    if (ProAsmcompAssemble(assembly, copy, identity, &component) != PRO_TK_NO_ERROR) {
        NewModelNotAssembledTell(copy);
        return 0;
    }
    ProAsmcompConstrRedefUI(&component);
    return 0;
}

BW_ACTION(CloneAndReplaceAction) {
    (void)command, (void)value, (void)data;
    ProAssembly assembly = NULL;
    ProMdl copy = NULL;
    if (!CloneCopyMake(&assembly, &copy)) return 0;
    ProName copy_name = {0};
    ProMdlNameGet(copy, copy_name);
    ProMdlType copy_type = PRO_TYPE_INVALID;
    ProMdlTypeGet(copy, &copy_type);
    CString file_name = copy_name;
    if (copy_type == PRO_ASSEMBLY)
        file_name += L".asm";
    else if (copy_type == PRO_PART)
        file_name += L".prt";
    file_name.MakeLower();

    CStringA version(HostVersion);
    CString macro;
    if (version == "5.0" || version == "Creo 1.0" || version == "Creo 2.0")
        macro = L"~ Command `ProCmdReplace` ;~ Select `gen_repl_dlg` `ByCompPH.rpl_method_radio`1  "
                L"`Unrelated Component`;~ Activate `gen_repl_dlg` `PB_NewComp`;~ Trail `UI Desktop` "
                L"`DLG_PREVIEW_POST` `file_open`;`file_open:Ph_list.Filelist:<NULL>`;~ Activate `file_open` "
                L"`Current Dir`;~ Activate `file_open` `Ph_list.Filelist`1  `";
    else
        macro = L"~`rmb_popup` `PopupMenu`;~ Command `ProCmdReplComp@PopupMenuGraphicWinStack` ;~ Select "
                L"`gen_repl_dlg` `ByCompPH.rpl_method_radio` 1 `Unrelated Component`;~ Activate `gen_repl_dlg` "
                L"`PB_NewComp`;~ Activate `file_open` `Current Dir`;~ Activate `file_open` `Ph_list.Filelist` 1 `";
    macro += file_name;
    macro += L"`;~ Activate `gen_repl_dlg` `DoneBtn`;";
    ProMacroLoad(macro.GetString());
    return 0;
}
