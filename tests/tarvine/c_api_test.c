/* The engine's C interface as a C caller sees it: the library is loaded by file name, every
 * function is looked up by its C name, and every returned block is released with ic_free. Run
 * under a leak checker, so that each path's ownership is checked too. */
#include <dlfcn.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int64_t (*new_calculator_fn)(int64_t);
typedef void (*del_calculator_fn)(int64_t);
typedef void (*del_formula_fn)(int64_t, int64_t);
typedef char* (*parse_fn)(int64_t, const char*);
typedef void (*reset_fn)(int64_t);
typedef int64_t (*get_length_fn)(int64_t);
typedef void (*calc_fn)(int64_t, double, double, double, double, double, double);
typedef double (*get_value_fn)(int64_t, int64_t, const char*);
typedef double* (*get_values_fn)(int64_t, int64_t, const char*);
typedef char* (*get_chart_variables_fn)(int64_t, int64_t);
typedef void (*free_fn)(void*);

static new_calculator_fn ic_new_calculator;
static del_calculator_fn ic_del_calculator;
static del_formula_fn ic_del_formula;
static parse_fn ic_parse;
static reset_fn ic_reset;
static get_length_fn ic_get_length;
static calc_fn ic_calc;
static get_value_fn ic_get_value;
static get_values_fn ic_get_values;
static get_chart_variables_fn ic_get_chart_variables;
static free_fn ic_free;

static int failures = 0;

#define CHECK(cond)                                                            \
  do {                                                                         \
    if (!(cond)) {                                                             \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                              \
    }                                                                          \
  } while (0)

static void* lookup(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (!p) {
    fprintf(stderr, "missing symbol %s\n", name);
    exit(2);
  }
  return p;
}

static uint64_t bits(double d) {
  uint64_t u;
  memcpy(&u, &d, sizeof u);
  return u;
}

/* ic_parse's answer, compared and released. */
static void expect_parse(int64_t h, const char* code, const char* want) {
  char* r = ic_parse(h, code);
  if (!want) {
    CHECK(r == NULL);
  } else {
    CHECK(r != NULL);
    if (r && strcmp(r, want) != 0) {
      fprintf(stderr, "parse of [%s]: got [%s], want [%s]\n", code, r, want);
      ++failures;
    }
  }
  ic_free(r);
}

static int count_char(const char* s, char c) {
  int n = 0;
  for (; *s; ++s) n += *s == c;
  return n;
}

static void bar(int64_t h, double time, double close) { ic_calc(h, close, close + 1, close - 1, close, 100, time); }

static void test_handles(void) {
  /* The first two handles of the process are 0 and 1; deleted handles are not handed out again. */
  int64_t a = ic_new_calculator(16);
  int64_t b = ic_new_calculator(16);
  CHECK(a == 0 && b == 1);
  bar(a, 1, 10);
  CHECK(ic_get_length(a) == 1);
  ic_del_calculator(a);
  CHECK(ic_new_calculator(16) == 2);
  CHECK(ic_get_length(a) == 0);
  ic_del_calculator(a); /* twice: nothing */
  ic_del_calculator(b);
  ic_del_calculator(2);
  CHECK(ic_new_calculator(0) == -1);
  CHECK(ic_new_calculator(-5) == -1);
  CHECK(ic_new_calculator(INT64_C(1) << 60) == -1); /* cannot be allocated */
  CHECK(ic_new_calculator(4) == 3);                 /* refusals used up no handle */
  ic_del_calculator(3);
}

static void test_dead_handles(void) {
  const int64_t dead[] = {-1, 0, 3, 999, INT64_MIN, INT64_MAX};
  for (size_t i = 0; i < sizeof dead / sizeof dead[0]; ++i) {
    int64_t h = dead[i];
    CHECK(ic_parse(h, "a := close;") == NULL);
    CHECK(ic_get_values(h, 0, "close") == NULL);
    CHECK(ic_get_chart_variables(h, 0) == NULL);
    CHECK(bits(ic_get_value(h, 0, "close")) == UINT64_C(0x7FF8000000000001));
    CHECK(ic_get_length(h) == 0);
    ic_calc(h, 1, 2, 3, 4, 5, 6);
    ic_reset(h);
    ic_del_formula(h, 0);
    ic_del_calculator(h);
  }
}

static void test_parse_results(void) {
  int64_t h = ic_new_calculator(16);
  expect_parse(h, "a := close;", "0");
  expect_parse(h, "a := foo + 1;", "0\t5\t0\t8\tUndefined varible foo\n");
  expect_parse(h, "a := open;", "2");
  /* Two undefined names: two lines of five fields, each ended by a line feed. */
  char* r = ic_parse(h, "x := aa + bb;");
  CHECK(r && count_char(r, '\n') == 2 && count_char(r, '\t') == 8 && r[strlen(r) - 1] == '\n');
  ic_free(r);
  /* A message holding tabs and line breaks keeps the layout of one line with five fields. */
  r = ic_parse(h, "a := 1;\n\t) (\r\n ) x");
  CHECK(r && count_char(r, '\n') == 1 && count_char(r, '\t') == 4);
  ic_free(r);
  expect_parse(h, "", "5");
  expect_parse(h, NULL, "6");
  ic_del_calculator(h);
}

static void test_series(void) {
  int64_t h = ic_new_calculator(3);
  expect_parse(h, "A2 := close * 2; s : sum(close, 0);", "0");
  /* Before any bar: a valid block that holds nothing. */
  double* v = ic_get_values(h, 0, "close");
  CHECK(v != NULL && ic_get_length(h) == 0);
  ic_free(v);
  CHECK(isnan(ic_get_value(h, 0, "close")) && isnan(ic_get_value(h, 0, "s"))); /* no bar, no value */
  for (int i = 1; i <= 5; ++i) bar(h, i, i * 10);
  CHECK(ic_get_length(h) == 3);
  v = ic_get_values(h, 0, "close");
  CHECK(v && v[0] == 30 && v[1] == 40 && v[2] == 50);
  ic_free(v);
  v = ic_get_values(h, 0, "a2");
  CHECK(v && v[0] == 60 && v[1] == 80 && v[2] == 100);
  ic_free(v);
  CHECK(ic_get_value(h, 0, "s") == 150);
  CHECK(isnan(ic_get_value(h, 0, "A2"))); /* names are stored in lower case */
  CHECK(ic_get_values(h, 0, "A2") == NULL);
  CHECK(ic_get_values(h, 0, "nothing") == NULL);
  CHECK(isnan(ic_get_value(h, 0, "")));
  CHECK(ic_get_values(h, 0, NULL) == NULL);
  /* The same time again replaces the newest bar. */
  bar(h, 5, 55);
  CHECK(ic_get_length(h) == 3 && ic_get_value(h, 0, "close") == 55 && ic_get_value(h, 0, "s") == 155);
  /* Before the ring wraps, slots come out from the first. */
  ic_reset(h);
  CHECK(ic_get_length(h) == 0 && isnan(ic_get_value(h, 0, "close")));
  bar(h, 9, 1);
  bar(h, 10, 2);
  v = ic_get_values(h, 0, "close");
  CHECK(ic_get_length(h) == 2 && v && v[0] == 1 && v[1] == 2);
  ic_free(v);
  ic_del_calculator(h);
}

static void test_formula_slots_and_chart_variables(void) {
  int64_t h = ic_new_calculator(8);
  expect_parse(h, "x : close; y := x; x : open;", "0");
  expect_parse(h, "y := close;", "1");
  expect_parse(h, "y := nothing;", "0\t5\t0\t12\tUndefined varible nothing\n");
  char* names = ic_get_chart_variables(h, 0);
  CHECK(names && strcmp(names, "x,x") == 0);
  ic_free(names);
  CHECK(ic_get_chart_variables(h, 1) == NULL); /* no chart variables */
  CHECK(ic_get_chart_variables(h, 2) == NULL); /* failed parse */
  CHECK(ic_get_chart_variables(h, 3) == NULL); /* no such slot */
  CHECK(ic_get_chart_variables(h, -1) == NULL);
  bar(h, 1, 4);
  CHECK(ic_get_value(h, 0, "x") == 4 && ic_get_value(h, 1, "y") == 4);
  CHECK(isnan(ic_get_value(h, 2, "y")));
  CHECK(isnan(ic_get_value(h, 7, "y")));
  ic_del_formula(h, 0);
  ic_del_formula(h, 99);
  ic_del_formula(h, -1);
  CHECK(isnan(ic_get_value(h, 0, "x")));
  CHECK(ic_get_values(h, 0, "x") == NULL);
  CHECK(ic_get_chart_variables(h, 0) == NULL);
  bar(h, 2, 5);
  CHECK(ic_get_value(h, 1, "y") == 5);
  expect_parse(h, "z := 1;", "3");
  ic_del_calculator(h);
}

static void test_caller_memory_is_copied(void) {
  int64_t h = ic_new_calculator(8);
  char* code = malloc(32);
  strcpy(code, "k := close + 1;");
  char* r = ic_parse(h, code);
  memset(code, 'x', 15);
  free(code);
  ic_free(r);
  char* name = malloc(4);
  strcpy(name, "k");
  bar(h, 1, 1);
  CHECK(ic_get_value(h, 0, name) == 2);
  free(name);
  bar(h, 2, 2);
  CHECK(ic_get_value(h, 0, "k") == 3);
  ic_free(NULL);
  /* A calculator that is never deleted is the library's to release. */
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s path/to/libtarvine.so\n", argv[0]);
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  ic_new_calculator = (new_calculator_fn)lookup(lib, "ic_new_calculator");
  ic_del_calculator = (del_calculator_fn)lookup(lib, "ic_del_calculator");
  ic_del_formula = (del_formula_fn)lookup(lib, "ic_del_formula");
  ic_parse = (parse_fn)lookup(lib, "ic_parse");
  ic_reset = (reset_fn)lookup(lib, "ic_reset");
  ic_get_length = (get_length_fn)lookup(lib, "ic_get_length");
  ic_calc = (calc_fn)lookup(lib, "ic_calc");
  ic_get_value = (get_value_fn)lookup(lib, "ic_get_value");
  ic_get_values = (get_values_fn)lookup(lib, "ic_get_values");
  ic_get_chart_variables = (get_chart_variables_fn)lookup(lib, "ic_get_chart_variables");
  ic_free = (free_fn)lookup(lib, "ic_free");
  /* Only the interface (and the grammar record) is visible from outside. */
  CHECK(dlsym(lib, "tree_sitter_my") != NULL);

  test_handles();
  test_dead_handles();
  test_parse_results();
  test_series();
  test_formula_slots_and_chart_variables();
  test_caller_memory_is_copied();

  dlclose(lib);
  if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
  return failures ? 1 : 0;
}
