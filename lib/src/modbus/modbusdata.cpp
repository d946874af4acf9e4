// Bits packed in bytes and floats spread over two registers, in the word
// and byte orders devices use.

#include "modbus/modbus_p.h"

#include <cstring>

namespace {

// The four bytes of a float, most significant first ("abcd").
uint32_t bitsOf(float f)
{
    uint32_t i;
    memcpy(&i, &f, sizeof i);
    return i;
}

float floatOf(uint32_t i)
{
    float f;
    memcpy(&f, &i, sizeof f);
    return f;
}

uint16_t swapBytes(uint16_t w)
{
    return uint16_t((w << 8) | (w >> 8));
}

} // namespace

void modbus_set_bits_from_byte(uint8_t* dest, int idx, const uint8_t value)
{
    for (int i = 0; i < 8; ++i)
        dest[idx + i] = (value & (1 << i)) ? 1 : 0;
}

void modbus_set_bits_from_bytes(uint8_t* dest, int idx, unsigned int nb_bits, const uint8_t* tab_byte)
{
    for (unsigned int i = 0; i < nb_bits; ++i)
        dest[idx + int(i)] = (tab_byte[i / 8] >> (i % 8)) & 1;
}

uint8_t modbus_get_byte_from_bits(const uint8_t* src, int idx, unsigned int nb_bits)
{
    if (nb_bits > 8)
        nb_bits = 8; // one byte holds eight bits
    uint8_t value = 0;
    for (unsigned int i = 0; i < nb_bits; ++i)
        value |= uint8_t((src[idx + int(i)] ? 1 : 0) << i);
    return value;
}

// src[0] holds the high word ("ab"), src[1] the low word ("cd").
float modbus_get_float_abcd(const uint16_t* src)
{
    return floatOf((uint32_t(src[0]) << 16) | src[1]);
}

float modbus_get_float_dcba(const uint16_t* src)
{
    return floatOf((uint32_t(swapBytes(src[1])) << 16) | swapBytes(src[0]));
}

float modbus_get_float_badc(const uint16_t* src)
{
    return floatOf((uint32_t(swapBytes(src[0])) << 16) | swapBytes(src[1]));
}

float modbus_get_float_cdab(const uint16_t* src)
{
    return floatOf((uint32_t(src[1]) << 16) | src[0]);
}

// The older form: the low word first.
float modbus_get_float(const uint16_t* src)
{
    return modbus_get_float_cdab(src);
}

void modbus_set_float_abcd(float f, uint16_t* dest)
{
    const uint32_t i = bitsOf(f);
    dest[0] = uint16_t(i >> 16);
    dest[1] = uint16_t(i & 0xFFFF);
}

void modbus_set_float_dcba(float f, uint16_t* dest)
{
    const uint32_t i = bitsOf(f);
    dest[0] = swapBytes(uint16_t(i & 0xFFFF));
    dest[1] = swapBytes(uint16_t(i >> 16));
}

void modbus_set_float_badc(float f, uint16_t* dest)
{
    const uint32_t i = bitsOf(f);
    dest[0] = swapBytes(uint16_t(i >> 16));
    dest[1] = swapBytes(uint16_t(i & 0xFFFF));
}

void modbus_set_float_cdab(float f, uint16_t* dest)
{
    const uint32_t i = bitsOf(f);
    dest[0] = uint16_t(i & 0xFFFF);
    dest[1] = uint16_t(i >> 16);
}

void modbus_set_float(float f, uint16_t* dest)
{
    modbus_set_float_cdab(f, dest);
}
