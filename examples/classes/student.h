// student.h: a checking account with a lower limit and some interest.
#ifndef STUDENT_H
#define STUDENT_H

#include "checking.h"

/*@Description A checking account for students: a small overdraft and
    a little interest on a positive balance. */
class Student : public Checking {
public:
    /*@Method Makes a student account with the standard overdraft. */
    Student(int owner);
    /*@Method One percent a year on a positive balance, else 0. */
    long interest();
    /** @return the overdraft limit every student account starts with */
    static long standardOverdraft();
};

#endif
