/* Host toolkit: dimensions of drawings (item type PRO_DIMENSION): their
   text lines, tolerance type, values and labels; and the regeneration of a
   drawing sheet. */
#ifndef PRO_DIMENSION_H
#define PRO_DIMENSION_H
#include "ProToolkit.h"

PRO_BEGIN_C_DECLS

/* Tolerance display of a dimension. */
typedef enum pro_dim_tolerance_type {
    PRO_DIM_TOL_NOMINAL = 1,
    PRO_DIM_TOL_PLUS_MINUS = 2,
    PRO_DIM_TOL_LIMITS = 3,
    PRO_DIM_TOL_SYMMETRIC = 4
} ProDimToleranceType;

/* The text lines of a dimension: a host array of ProLine (free it with
   ProArrayFree). "@D" stands for the value. A dimension without text
   answers PRO_TK_E_NOT_FOUND and no array. */
PRO_TK_API ProError ProDimensionTextGet(ProDimension* dimension, ProLine** p_lines);
/* Replaces the text by the lines of the array (an empty array: no text). */
PRO_TK_API ProError ProDimensionTextSet(ProDimension* dimension, ProLine* lines);
PRO_TK_API ProError ProDimensionToltypeSet(ProDimension* dimension, ProDimToleranceType type);
/* Labels shown instead of the upper, lower and nominal values; NULL clears one. */
PRO_TK_API ProError ProDimensionTollabelSet(ProDimension* dimension, const wchar_t* upper_label,
                                            const wchar_t* lower_label, const wchar_t* nominal_label);
/* Upper and lower deviation; the lower one as a positive number. */
PRO_TK_API ProError ProDimensionToleranceSet(ProDimension* dimension, double upper, double lower);

/* Regenerates one sheet (from 1) of a drawing. */
PRO_TK_API ProError ProDwgSheetRegenerate(ProDrawing drawing, int sheet);

PRO_END_C_DECLS
#endif
