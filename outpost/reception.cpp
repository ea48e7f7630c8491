// reception.cpp - the transfer progress message from the telescope spacecraft.
#include "outpost.h"

int Outpost::clbkGeneric(int msgid, int prm, void* /*context*/)
{
    // The station keeps the progress plus one, so a parameter of 0 (transfer
    // just started or link down) still reads as waiting. The sum is formed in
    // double: it is the integer prm + 1 for every prm, INT_MAX included.
    if (msgid == kTransferProgressMsg) receivedValue_ = static_cast<double>(prm) + 1.0;
    return msgid;
}
