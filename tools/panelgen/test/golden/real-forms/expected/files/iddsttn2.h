// iddsttn2.h
/*`classes``*/
class PushButton;
/*`*/
class IddSettingsPage2 {
/*`controls``*/
	PushButton *pIdok;
/*`*/
};
