#ifndef TREE_SITTER_MY_H
#define TREE_SITTER_MY_H

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The language record of the formula grammar `my`. */
const TSLanguage *tree_sitter_my(void);

#ifdef __cplusplus
}
#endif

#endif
