// student.cpp: the student account's interest.
#include "student.h"
defineClass(Student,Checking)

Student::Student(int number)
    : Checking(number, standardOverdraft())
{
}

long Student::standardOverdraft()
{
    return 50000;
}

long Student::interest()
{
    if (balance <= 0)
        return 0;
    return balance / 100;
}
