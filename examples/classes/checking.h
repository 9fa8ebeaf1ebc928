// checking.h: an account for everyday payments.
#ifndef CHECKING_H
#define CHECKING_H

#include "account.h"

/*@Description A checking account: it earns nothing and may be
    overdrawn down to a limit agreed with the owner. */
class Checking : public Account {
public:
    /*@Method Makes a checking account that may go limit cents below zero. */
    Checking(int owner, long limit);
    /*@Method Allows the balance down to minus the overdraft limit. */
    int withdraw(long amount);
    /*@Method Always 0: checking accounts earn no interest. */
    long interest();
    /** Sets a new overdraft limit.
     *  @param limit cents below zero the balance may go */
    void setOverdraft(long limit);
private:
    /*@Data How far below zero the balance may go, in cents. */
    long overdraft;
};

#endif
