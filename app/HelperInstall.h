#pragma once

class HWAppDelegate;
class HelperDownload;

// Starts fetching the helper script from the build's HTTPS address to the path of
// scriptURL, verified against the build's digest. Its end reaches the controller's
// download delegate operations; the download is a child of the controller.
HelperDownload *startHelperDownload(HWAppDelegate &controller);
