#pragma once
// ROB_FOR_EACH(m, ctx, a, b, c) gives m(ctx, a), m(ctx, b), m(ctx, c): one table row
// per name, so that each declaration is listed once, by its name alone. Up to 256
// names (the rescans below).
#define ROB_PARENS ()
#define ROB_EXPAND(...) ROB_EXPAND4(ROB_EXPAND4(ROB_EXPAND4(ROB_EXPAND4(__VA_ARGS__))))
#define ROB_EXPAND4(...) ROB_EXPAND3(ROB_EXPAND3(ROB_EXPAND3(ROB_EXPAND3(__VA_ARGS__))))
#define ROB_EXPAND3(...) ROB_EXPAND2(ROB_EXPAND2(ROB_EXPAND2(ROB_EXPAND2(__VA_ARGS__))))
#define ROB_EXPAND2(...) ROB_EXPAND1(ROB_EXPAND1(ROB_EXPAND1(ROB_EXPAND1(__VA_ARGS__))))
#define ROB_EXPAND1(...) __VA_ARGS__

#define ROB_FOR_EACH(macro, ctx, ...) __VA_OPT__(ROB_EXPAND(ROB_FOR_EACH_STEP(macro, ctx, __VA_ARGS__)))
#define ROB_FOR_EACH_STEP(macro, ctx, first, ...) \
  macro(ctx, first) __VA_OPT__(, ROB_FOR_EACH_AGAIN ROB_PARENS(macro, ctx, __VA_ARGS__))
#define ROB_FOR_EACH_AGAIN() ROB_FOR_EACH_STEP

// The same without commas between the rows (for declarations).
#define ROB_FOR_EACH_DECL(macro, ...) __VA_OPT__(ROB_EXPAND(ROB_FOR_EACH_DECL_STEP(macro, __VA_ARGS__)))
#define ROB_FOR_EACH_DECL_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ROB_FOR_EACH_DECL_AGAIN ROB_PARENS(macro, __VA_ARGS__))
#define ROB_FOR_EACH_DECL_AGAIN() ROB_FOR_EACH_DECL_STEP
