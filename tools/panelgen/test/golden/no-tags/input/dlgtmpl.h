// a header template that has lost its tags
