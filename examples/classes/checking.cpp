// checking.cpp: overdrafts of checking accounts.
#include "checking.h"
defineClass(Checking,Account)

Checking::Checking(int number, long limit)
    : Account(number)
{
    overdraft = limit;
}

int Checking::withdraw(long amount)
{
    if (amount <= 0 || balance - amount < -overdraft)
        return 0;
    balance -= amount;
    return 1;
}

long Checking::interest()
{
    return 0;
}

void Checking::setOverdraft(long limit)
{
    overdraft = limit;
}
