// Engine-internal base primitives: float maths wrappers and their self-test, UTF-8,
// character references, hex and decimal digits, and the 65599 hash.
#ifndef KV4_LX5_BASE_H
#define KV4_LX5_BASE_H

#include "core/lx5_types.h"

// Float wrappers over the double-precision maths library.
f32 _LX5_Acos(f32 x);
f32 _LX5_Atan2(f32 y, f32 x);
f32 _LX5_Sqrt(f32 x);
f32 _LX5_Fabs(f32 x);
f64 _LX5_SqrtD(f64 x);
f32 _LX5_Log(f32 x);
f32 _LX5_Pow(f32 base, f32 exponent);

// Checks that the maths wrappers give sane results; 46 when they do not.
LX5STATUS _LX5_CheckMath(void);

// Writes the two upper-case hex digits of value to out[0], out[1].
void _LX5_PutHexByte(u8 value, u16 *out);

// Encodes one UTF-16 unit (surrogates each on their own); returns the byte count 1..3.
u32 _LX5_Utf8Encode(u16 unit, u8 *out);

// Decodes one sequence at p, never reading at or past end (when end is given; without it
// the text must be NUL-terminated). Returns the bytes used; a malformed or cut sequence sets
// out to 0, a value beyond the BMP returns 0 and leaves out unchanged.
u32 _LX5_Utf8Decode(const u8 *p, const u8 *end, u16 *out);

// Decodes "&name;", "&#65;" or "&#x41;" at p; returns its length (0 when p holds none),
// out := its value, or 0 for an unknown name or a value beyond U+FFFF.
u32 _LX5_DecodeCharRef(const char *p, const char *end, u16 *out);

// Writes the decimal digits of value, most significant first; returns and stores the count.
u32 _LX5_NumberToDigits(u32 value, u16 *out, u32 *count);

// The 65599 hash (h := e + 65599 * h, 32-bit wrap) over bytes and over UTF-16 units.
u32 _LX5_Hash(const u8 *data, u32 length);
u32 _LX5_HashSymbs(const u16 *units, u32 count);

#endif
