/* Host toolkit: base types shared by every area header. */
#ifndef PRO_TOOLKIT_H
#define PRO_TOOLKIT_H

#include <stddef.h>
#include <wchar.h>

/* Toolkit level this code is compiled against: 509 = 5.0C9, 503 = 5.0C3.
   A function that changed between the levels is declared only at the level
   that has it: compiled at 503, a newer form is undeclared. The newer level
   still offers the older forms, marked deprecated so that newer-level code
   does not call them by mistake; PRO_TK_ALL_FORMS (the host's own sources)
   declares every form plainly. */
#ifndef PRO_TK_LEVEL
#define PRO_TK_LEVEL 509
#endif
#if PRO_TK_LEVEL >= 509 && !defined(PRO_TK_ALL_FORMS)
#define PRO_TK_OLDER_FORM __attribute__((deprecated("older toolkit level: call the newer form")))
#else
#define PRO_TK_OLDER_FORM
#endif

#ifdef __cplusplus
#define PRO_BEGIN_C_DECLS extern "C" {
#define PRO_END_C_DECLS }
#else
#define PRO_BEGIN_C_DECLS
#define PRO_END_C_DECLS
#endif

#ifdef _WIN32
#define PRO_TK_API
#else
#define PRO_TK_API __attribute__((visibility("default")))
#endif

typedef enum {
    PRO_TK_NO_ERROR = 0,
    PRO_TK_GENERAL_ERROR = -1,
    PRO_TK_BAD_INPUTS = -2,
    PRO_TK_USER_ABORT = -3,
    PRO_TK_E_NOT_FOUND = -4,
    PRO_TK_E_FOUND = -5,
    PRO_TK_LINE_TOO_LONG = -6,
    PRO_TK_CONTINUE = -7,
    PRO_TK_BAD_CONTEXT = -8,
    PRO_TK_NOT_IMPLEMENTED = -9,
    PRO_TK_OUT_OF_MEMORY = -10,
    PRO_TK_COMM_ERROR = -11,
    PRO_TK_NO_CHANGE = -12,
    PRO_TK_SUPP_PARENTS = -13,
    PRO_TK_PICK_ABOVE = -14,
    PRO_TK_INVALID_DIR = -15,
    PRO_TK_INVALID_FILE = -16,
    PRO_TK_CANT_WRITE = -17,
    PRO_TK_INVALID_TYPE = -18,
    PRO_TK_INVALID_PTR = -19,
    PRO_TK_UNAV_SEC = -20,
    PRO_TK_INVALID_MATRIX = -21,
    PRO_TK_INVALID_NAME = -22,
    PRO_TK_NOT_EXIST = -23,
    PRO_TK_CANT_OPEN = -24,
    PRO_TK_ABORT = -25,
    PRO_TK_NOT_VALID = -26,
    PRO_TK_INVALID_ITEM = -27,
    PRO_TK_MSG_NOT_FOUND = -28,
    PRO_TK_MSG_NO_TRANS = -29,
    PRO_TK_MSG_FMT_ERROR = -30,
    PRO_TK_MSG_USER_QUIT = -31,
    PRO_TK_MSG_TOO_LONG = -32,
    PRO_TK_CANT_ACCESS = -33,
    PRO_TK_OBSOLETE_FUNC = -34,
    PRO_TK_NO_COORD_SYSTEM = -35,
    PRO_TK_E_AMBIGUOUS = -36,
    PRO_TK_E_DEADLOCK = -37,
    PRO_TK_E_BUSY = -38,
    PRO_TK_E_IN_USE = -39,
    PRO_TK_NO_LICENSE = -40,
    PRO_TK_BSPL_UNSUITABLE_DEGREE = -41,
    PRO_TK_BSPL_NON_STD_END_KNOTS = -42,
    PRO_TK_BSPL_MULTI_INNER_KNOTS = -43,
    PRO_TK_BAD_SRF_CRV = -44,
    PRO_TK_EMPTY = -45,
    PRO_TK_BAD_DIM_ATTACH = -46,
    PRO_TK_NOT_DISPLAYED = -47,
    PRO_TK_CANT_MODIFY = -48,
    PRO_TK_CHECKOUT_CONFLICT = -49,
    PRO_TK_CRE_VIEW_BAD_SHEET = -50,
    PRO_TK_CRE_VIEW_BAD_MODEL = -51,
    PRO_TK_CRE_VIEW_BAD_PARENT = -52,
    PRO_TK_CRE_VIEW_BAD_TYPE = -53,
    PRO_TK_CRE_VIEW_BAD_EXPLODE = -54,
    PRO_TK_UNATTACHED_FEATS = -55,
    PRO_TK_REGEN_AGAIN = -56,
    PRO_TK_DWGCREATE_ERRORS = -57,
    PRO_TK_UNSUPPORTED = -58,
    PRO_TK_NO_PERMISSION = -59
} ProError;

typedef enum { PRO_B_FALSE = 0, PRO_B_TRUE = 1 } ProBoolean;

/* Texts: names hold 31 characters, lines and string values 80, paths 260. */
#define PRO_NAME_SIZE 32
#define PRO_LINE_SIZE 81
#define PRO_PATH_SIZE 261
#define PRO_EXTENSION_SIZE 4
#define PRO_VALUE_UNUSED -1

typedef wchar_t ProName[PRO_NAME_SIZE];
typedef wchar_t ProLine[PRO_LINE_SIZE];
typedef wchar_t ProPath[PRO_PATH_SIZE];
typedef wchar_t ProFileName[PRO_NAME_SIZE];
typedef wchar_t ProMdlName[PRO_NAME_SIZE];
typedef wchar_t ProMdlExtension[PRO_EXTENSION_SIZE];
typedef wchar_t ProFamilyName[PRO_NAME_SIZE];
typedef char ProCharName[PRO_NAME_SIZE];
typedef char ProCharLine[PRO_LINE_SIZE];
typedef char ProCharPath[PRO_PATH_SIZE];
typedef wchar_t* ProWstring;

typedef void* ProAppData;
/* Generic callback; cast to the form the notification type calls. */
typedef void (*ProFunction)(void);

/* Host object types: models and items. */
typedef enum {
    PRO_TYPE_INVALID = -1,
    PRO_TYPE_UNUSED = 0,
    PRO_ASSEMBLY = 1,
    PRO_PART = 2,
    PRO_FEATURE = 3,
    PRO_DRAWING = 4,
    PRO_SURFACE = 5,
    PRO_EDGE = 6,
    PRO_CSYS = 7,
    PRO_DIMENSION = 8,
    PRO_AXIS = 25,
    PRO_DWGFORM = 33,
    PRO_MFG = 37
} ProType;

typedef ProType ProMdlType;
typedef ProType ProMdlfileType;

typedef enum {
    PRO_MDL_UNUSED = 0,
    PRO_MDL_SHEETMETAL_SUBTYPE = 4
} ProMdlsubtype;

/* Model handles are opaque: the host owns the model. */
typedef struct sim_model* ProMdl;
typedef ProMdl ProSolid;
typedef ProMdl ProAssembly;
typedef ProMdl ProPart;
typedef ProMdl ProDrawing;

/* Item record: type, identifier, owning model (16 bytes). */
typedef struct pro_model_item {
    ProType type;
    int id;
    ProMdl owner;
} ProModelitem, ProGeomitem, ProFeature, ProAsmcomp, ProDimension;

typedef void* ProSurface;
typedef void* ProCsys;

typedef double ProMatrix[4][4];
typedef double ProVector[3];
typedef double ProPoint3d[3];

#endif
