// The events of the update conversation between the page and the core.
export const UPDATE = 'core://update';
export const UPDATE_AVAILABLE = 'core://update-available';
export const UPDATE_INSTALL = 'core://update-install';
export const UPDATE_STATUS = 'core://update-status';
export const DOWNLOAD_PROGRESS = 'core://update-download-progress';
