#ifndef QRXCRC_H
#define QRXCRC_H

// CRC-16/MODBUS (reflected polynomial 0xA001, initial value 0xFFFF, no final XOR),
// shared by the Modbus master, the simulated slaves and the menu file readers.
// On an RTU frame the value goes on the wire low byte first.

// The checksum of `len` bytes at `data` in the low 16 bits; 0xFFFF for no bytes.
int qrxCrc(const char* data, int len);

// Fills the byte table; the first checksum does it, nobody else needs to.
void crc16TableInit();

#endif // QRXCRC_H
