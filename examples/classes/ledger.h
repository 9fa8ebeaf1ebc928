// ledger.h: the accounts of one branch office.
#ifndef LEDGER_H
#define LEDGER_H

#include "account.h"

/*@Description The list of a branch's accounts, with the totals the
    branch reports at the end of each day. */
class Ledger {
public:
    /*@Method Makes an empty ledger with room for size accounts. */
    Ledger(int size);
    /*@Method Adds an account; the ledger does not own it. Returns 0
        when the ledger is full, else 1. */
    int add(Account* account);
    /*@Method The sum of all balances, in cents. */
    long total();
    /*@Method The interest that all accounts earn in one year. */
    long yearlyInterest();
private:
    Account** accounts;
    int count;
    int room;
};

#endif
