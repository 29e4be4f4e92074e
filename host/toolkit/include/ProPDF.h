/* Host toolkit: PDF export of drawings, with an option set or with a
   stored export profile. */
#ifndef PRO_PDF_H
#define PRO_PDF_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

/* Option identifiers this host knows; other identifiers are kept and
   reported as given. */
typedef enum {
    PRO_PDFOPT_FONT_STROKE = 0, /* int: 0 fonts, 1 stroked text */
    PRO_PDFOPT_COLOR_DEPTH = 1, /* int: 0 colour, 1 grey, 2 black */
    PRO_PDFOPT_LAUNCH_VIEWER = 5, /* bool: open the file when written */
    PRO_PDFOPT_SHEETS_ALL = 25 /* bool: every sheet in the file */
} ProPDFOptionType;

typedef struct sim_pdf_options* ProPDFOptions;

PRO_TK_API ProError ProPDFoptionsAlloc(ProPDFOptions* options);
PRO_TK_API ProError ProPDFoptionsIntpropertySet(ProPDFOptions options, ProPDFOptionType option, int value);
PRO_TK_API ProError ProPDFoptionsBoolpropertySet(ProPDFOptions options, ProPDFOptionType option, ProBoolean value);
PRO_TK_API ProError ProPDFoptionsFree(ProPDFOptions options);

/* Writes a PDF file of the drawing; a relative path is taken in the working
   directory; an existing file is replaced. */
PRO_TK_API ProError ProPDFExport(ProMdl drawing, const wchar_t* file_name, ProPDFOptions options);
/* The same with the options of a profile ("name" -> name.dop in the
   working directory). */
PRO_TK_API ProError ProPDFWithProfileExport(ProMdl drawing, const wchar_t* file_name, const wchar_t* profile);

PRO_END_C_DECLS
#endif
