/* The checks of the C interface's C test programs: a failed check prints its
   line and counts; the program reports the count at its end. */
#ifndef DUSKRUN_CAPI_CHECK_H
#define DUSKRUN_CAPI_CHECK_H

#include <stdio.h>

#include <duskrun/duskrun.h>

static int failures = 0;

#define EXPECT_CODE(call, expected)                                                  \
  do {                                                                               \
    const int32_t code_ = (call);                                                    \
    if (code_ != (expected)) {                                                       \
      printf("line %d: %s gave %d (%s), expected %d\n", __LINE__, #call, (int)code_, \
             duskrun_error_text(code_), (int)(expected));                            \
      ++failures;                                                                    \
    }                                                                                \
  } while (0)

#define EXPECT_TRUE(condition)                                \
  do {                                                        \
    if (!(condition)) {                                       \
      printf("line %d: %s is false\n", __LINE__, #condition); \
      ++failures;                                             \
    }                                                         \
  } while (0)

/* Prints what the program's checks came to and gives its exit code. */
static int Finish(const char* passed) {
  if (failures != 0) {
    printf("%d checks failed\n", failures);
    return 1;
  }
  printf("%s\n", passed);
  return 0;
}

#endif
